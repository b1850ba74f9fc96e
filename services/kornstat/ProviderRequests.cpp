// The providers' side of KornstatStore: the reads and inserts the program's
// client datasets send, and nothing else.
#include "KornstatStore.h"

#include "FieldDef.h"
#include "KornstatTables.h"
#include "RowStore.h"
#include "SqliteDb.h"

#include <QDateTime>

#include <sqlite3.h>

namespace {

const FieldDefs &fieldsOf(const QString &table)
{
    return table == QLatin1String(KornstatTables::kResults) ? KornstatTables::resultFields()
                                                            : KornstatTables::userQueryFields();
}

QVariant columnAs(const Sqlite::Statement &st, int column, FieldType type)
{
    if (st.isNull(column))
        return {};
    switch (type) {
    case FieldType::Integer:
    case FieldType::SmallInt: return int(st.columnInt(column));
    case FieldType::Float: return st.columnDouble(column);
    case FieldType::DateTime: {
        const QDateTime dt = FieldTypes::parseIsoDateTime(st.columnText(column));
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    default: return st.columnText(column);
    }
}

QVariant storedAs(const QVariant &value, FieldType type)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (type) {
    case FieldType::DateTime: return FieldTypes::isoDateTimeText(value.toDateTime());
    case FieldType::Boolean: return value.toBool() ? 1 : 0;
    case FieldType::Integer:
    case FieldType::SmallInt: return value.toInt();
    case FieldType::Float: return value.toDouble();
    default: return value.toString();
    }
}

// Only blanks and at most one ';' may follow the one statement.
bool onlyTerminator(const QByteArray &tail)
{
    const QByteArray t = tail.trimmed();
    return t.isEmpty() || t == ";";
}

} // namespace

std::shared_ptr<RowStore> KornstatStore::select(const QString &provider, const QString &commandText,
                                                const QList<Param> &params, Failure *failure)
{
    auto refuse = [failure](const QString &why, bool client = true) {
        if (failure)
            *failure = {why, client};
        return std::shared_ptr<RowStore>();
    };
    const QString table = tableOfProvider(provider);
    if (table.isEmpty())
        return refuse(QStringLiteral("Unknown provider %1").arg(provider));
    if (commandText.trimmed().isEmpty())
        return refuse(QStringLiteral("The command text is empty"));

    QString error;
    Lease db(*this, true, &error);
    if (!db)
        return refuse(error, false);

    // Decide every action before SQLite takes it: a SELECT that reads the
    // provider's own table, and nothing else (no other table, function,
    // pragma, attach or write).
    bool sawSelect = false;
    QString deniedWhy;
    const QByteArray tableName = table.toUtf8();
    db->setAuthorizer([&](int action, const char *a, const char *, const char *dbName, const char *) {
        switch (action) {
        case SQLITE_SELECT: sawSelect = true; return SQLITE_OK;
        case SQLITE_READ:
            if (a && qstricmp(a, tableName.constData()) == 0 && (!dbName || qstrcmp(dbName, "main") == 0))
                return SQLITE_OK;
            deniedWhy = QStringLiteral("Provider %1 reads only the table %2").arg(provider, table);
            return SQLITE_DENY;
        default:
            deniedWhy = QStringLiteral("Only SELECT statements on the provider's table are accepted");
            return SQLITE_DENY;
        }
    });

    Sqlite::Statement st;
    QByteArray tail;
    if (!st.prepare(*db, commandText, &error, &tail))
        return refuse(deniedWhy.isEmpty() ? QStringLiteral("The command text is not accepted: %1").arg(error)
                                          : deniedWhy);
    if (!onlyTerminator(tail))
        return refuse(QStringLiteral("Only one statement is accepted"));
    if (!sawSelect)
        return refuse(QStringLiteral("Only SELECT statements on the provider's table are accepted"));

    for (int i = 1; i <= st.parameterCount(); ++i) {
        const QString name = st.parameterName(i);
        if (name.size() < 2 || name[0] != QLatin1Char(':'))
            return refuse(QStringLiteral("Parameters must be named (:name)"));
        const QString bare = name.mid(1);
        const Param *found = nullptr;
        for (const Param &p : params)
            if (p.name.compare(bare, Qt::CaseInsensitive) == 0) {
                found = &p;
                break;
            }
        if (!found)
            return refuse(QStringLiteral("The parameter %1 has no value").arg(bare));
        st.bind(i, found->value);
    }

    const FieldDefs &schema = fieldsOf(table);
    FieldDefs defs;
    for (int c = 0; c < st.columnCount(); ++c) {
        const int idx = FieldTypes::indexOf(schema, st.columnName(c));
        if (idx < 0)
            return refuse(QStringLiteral("%1 is not a column of %2").arg(st.columnName(c), table));
        defs.push_back(schema[size_t(idx)]);
    }
    auto store = std::make_shared<RowStore>(defs);
    qint64 rows = 0;
    bool done = false;
    while (st.step(&done)) {
        if (++rows > m_options.maxResultRows)
            return refuse(QStringLiteral("The result has more than %1 rows").arg(m_options.maxResultRows));
        QVariant *cells = store->appendBlankRow();
        for (int c = 0; c < int(defs.size()); ++c)
            cells[c] = columnAs(st, c, defs[size_t(c)].type);
    }
    if (!done)
        return refuse(QStringLiteral("The statement failed: %1").arg(st.error()), false);
    store->touch();
    return store;
}

bool KornstatStore::applyUpdates(const QString &provider, const RowStore &delta, ApplyResult *result,
                                 Failure *failure)
{
    auto refuse = [failure](const QString &why, bool client = true) {
        if (failure)
            *failure = {why, client};
        return false;
    };
    if (tableOfProvider(provider).isEmpty())
        return refuse(QStringLiteral("Unknown provider %1").arg(provider));
    if (provider != QLatin1String(KornstatTables::kProviderMatchingOptions))
        return refuse(QStringLiteral("Provider %1 does not accept updates").arg(provider));

    // Which delta field goes into which column; only the whitelist may carry
    // a value, and the column names come from our schema, never the packet.
    const FieldDefs &schema = KornstatTables::userQueryFields();
    const QStringList &insertable = KornstatTables::insertableUserQueryColumns();
    const FieldDefs &fields = delta.fieldDefs();
    std::vector<int> columnOf(fields.size(), -1);
    for (size_t f = 0; f < fields.size(); ++f) {
        const int idx = FieldTypes::indexOf(schema, fields[f].name);
        if (idx < 0)
            return refuse(QStringLiteral("%1 is not a column of %2")
                              .arg(fields[f].name, QLatin1String(KornstatTables::kUserQuery)));
        columnOf[f] = idx;
    }
    std::vector<int> rows;
    for (int id : delta.order()) {
        if (delta.status(id) != RowStatus::Inserted)
            return refuse(QStringLiteral("Only inserted rows are accepted"));
        rows.push_back(id);
        for (size_t f = 0; f < fields.size(); ++f) {
            const QVariant &v = delta.cell(id, int(f));
            const QString &column = schema[size_t(columnOf[f])].name;
            if (v.isValid() && !v.isNull() && !insertable.contains(column))
                return refuse(QStringLiteral("The column %1 cannot be written").arg(column));
        }
    }

    QString error;
    Lease db(*this, false, &error);
    if (!db || !db->exec(QStringLiteral("BEGIN IMMEDIATE"), &error))
        return refuse(error, false);

    *result = {};
    QStringList cols, marks;
    std::vector<size_t> used; // delta fields that go into the INSERT
    for (size_t f = 0; f < fields.size(); ++f) {
        const QString &column = schema[size_t(columnOf[f])].name;
        if (!insertable.contains(column) || cols.contains(column))
            continue;
        cols << column;
        marks << QStringLiteral("?");
        used.push_back(f);
    }
    Sqlite::Statement ins;
    const QString sql = cols.isEmpty()
                            ? QStringLiteral("INSERT INTO KornstatUserQuery DEFAULT VALUES")
                            : QStringLiteral("INSERT INTO KornstatUserQuery (%1) VALUES (%2)")
                                  .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    if (!ins.prepare(*db, sql, &error)) {
        db->exec(QStringLiteral("ROLLBACK"), nullptr);
        return refuse(error, false);
    }
    for (int id : rows) {
        QString rowError;
        int code = 0;
        for (size_t u = 0; u < used.size() && rowError.isEmpty(); ++u) {
            const FieldDef &def = schema[size_t(columnOf[used[u]])];
            const QVariant value = storedAs(delta.cell(id, int(used[u])), def.type);
            if (def.size > 0 && (def.type == FieldType::String) && value.toString().size() > def.size)
                rowError = QStringLiteral("The value of %1 is longer than %2 characters")
                               .arg(def.name)
                               .arg(def.size);
            ins.bind(int(u) + 1, value);
        }
        if (rowError.isEmpty()) {
            bool done = false;
            ins.step(&done);
            if (!done) {
                rowError = ins.error();
                code = int(sqlite3_extended_errcode(db->handle()));
            }
            ins.reset();
        }
        if (!rowError.isEmpty()) {
            // Nothing of the delta is stored; the client gets the row back
            // with the reason, as a reconcile error.
            db->exec(QStringLiteral("ROLLBACK"), nullptr);
            FieldDefs errDefs = fields;
            errDefs.emplace_back(QStringLiteral("ERROR_MESSAGE"), FieldType::String, 255);
            errDefs.emplace_back(QStringLiteral("ERROR_CODE"), FieldType::Integer);
            auto errors = std::make_shared<RowStore>(errDefs);
            std::vector<QVariant> values = delta.rowValues(id);
            values.push_back(rowError.left(255));
            values.push_back(code);
            errors->addRow(std::move(values), RowStatus::Inserted);
            result->errorCount = 1;
            result->errors = errors;
            return true;
        }
    }
    if (!db->exec(QStringLiteral("COMMIT"), &error)) {
        db->exec(QStringLiteral("ROLLBACK"), nullptr);
        return refuse(error, false);
    }
    return true;
}
