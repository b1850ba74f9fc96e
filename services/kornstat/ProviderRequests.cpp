// The providers' side of KornstatStore: the reads and inserts the program's
// client datasets send, and nothing else.
#include "KornstatStore.h"

#include "FieldDef.h"
#include "KornstatTables.h"
#include "RowStore.h"
#include "SqliteDb.h"

#include <QDateTime>

#include <algorithm>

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

// About what a value takes in the data packet: the text and its attribute.
qint64 packetBytes(const QVariant &value)
{
    constexpr qint64 kAttributeBytes = 16;
    if (value.typeId() == QMetaType::QString)
        return kAttributeBytes + value.toString().size();
    return kAttributeBytes + 8;
}

// Only blanks and at most one ';' may follow the one statement.
bool onlyTerminator(const QByteArray &tail)
{
    const QByteArray t = tail.trimmed();
    return t.isEmpty() || t == ";";
}

// One SAS_GetRecords statement, in the order SQLite needs it: check what it
// does while it is prepared, bind its named parameters, read its rows. Each
// step answers false (read: nullptr) and leaves the reason in failure().
class ProviderRead
{
public:
    ProviderRead(Sqlite::Database &db, const QString &provider, const QString &table)
        : m_db(db), m_provider(provider), m_table(table), m_tableName(table.toUtf8())
    {}
    ProviderRead(const ProviderRead &) = delete;
    ProviderRead &operator=(const ProviderRead &) = delete;

    bool check(const QString &commandText)
    {
        // Decide every action before SQLite takes it: a SELECT that reads
        // the provider's own table, and nothing else (no other table,
        // function, pragma, attach or write).
        m_db.setAuthorizer([this](int action, const char *a, const char *, const char *dbName, const char *) {
            return authorize(action, a, dbName);
        });
        QString error;
        QByteArray tail;
        if (!m_statement.prepare(m_db, commandText, &error, &tail))
            return refuse(m_deniedWhy.isEmpty()
                              ? QStringLiteral("The command text is not accepted: %1").arg(error)
                              : m_deniedWhy);
        if (!onlyTerminator(tail))
            return refuse(QStringLiteral("Only one statement is accepted"));
        if (!m_sawSelect)
            return refuse(QStringLiteral("Only SELECT statements on the provider's table are accepted"));
        return true;
    }

    bool bind(const QList<KornstatStore::Param> &params)
    {
        for (int i = 1; i <= m_statement.parameterCount(); ++i) {
            const QString name = m_statement.parameterName(i);
            if (name.size() < 2 || name[0] != QLatin1Char(':'))
                return refuse(QStringLiteral("Parameters must be named (:name)"));
            const QString bare = name.mid(1);
            const auto found =
                std::find_if(params.begin(), params.end(), [&bare](const KornstatStore::Param &p) {
                    return p.name.compare(bare, Qt::CaseInsensitive) == 0;
                });
            if (found == params.end())
                return refuse(QStringLiteral("The parameter %1 has no value").arg(bare));
            m_statement.bind(i, found->value);
        }
        return true;
    }

    std::shared_ptr<RowStore> read(const KornstatStore::Options &limits)
    {
        const FieldDefs &schema = fieldsOf(m_table);
        FieldDefs defs;
        for (int c = 0; c < m_statement.columnCount(); ++c) {
            const int idx = FieldTypes::indexOf(schema, m_statement.columnName(c));
            if (idx < 0)
                return refuseRows(
                    QStringLiteral("%1 is not a column of %2").arg(m_statement.columnName(c), m_table));
            defs.push_back(schema[size_t(idx)]);
        }
        auto store = std::make_shared<RowStore>(defs);
        qint64 rows = 0;
        qint64 bytes = 0;
        bool done = false;
        while (m_statement.step(&done)) {
            if (++rows > limits.maxResultRows)
                return refuseRows(
                    QStringLiteral("The result has more than %1 rows").arg(limits.maxResultRows));
            QVariant *cells = store->appendBlankRow();
            for (int c = 0; c < int(defs.size()); ++c) {
                cells[c] = columnAs(m_statement, c, defs[size_t(c)].type);
                bytes += packetBytes(cells[c]);
            }
            if (bytes > limits.maxResultBytes)
                return refuseRows(
                    QStringLiteral("The result is larger than %1 bytes").arg(limits.maxResultBytes));
        }
        if (!done && m_db.wasInterrupted())
            return refuseRows(QStringLiteral("The query took longer than %1 ms")
                                  .arg(qint64(limits.queryTimeLimit.count())));
        if (!done)
            return refuseRows(QStringLiteral("The statement failed: %1").arg(m_statement.error()), false);
        store->touch();
        return store;
    }

    const KornstatStore::Failure &failure() const { return m_failure; }

private:
    int authorize(int action, const char *a, const char *dbName)
    {
        switch (action) {
        case SQLITE_SELECT: m_sawSelect = true; return SQLITE_OK;
        case SQLITE_READ:
            if (a && qstricmp(a, m_tableName.constData()) == 0 && (!dbName || qstrcmp(dbName, "main") == 0))
                return SQLITE_OK;
            m_deniedWhy = QStringLiteral("Provider %1 reads only the table %2").arg(m_provider, m_table);
            return SQLITE_DENY;
        default:
            m_deniedWhy = QStringLiteral("Only SELECT statements on the provider's table are accepted");
            return SQLITE_DENY;
        }
    }

    bool refuse(const QString &why, bool client = true)
    {
        m_failure = {why, client};
        return false;
    }

    std::shared_ptr<RowStore> refuseRows(const QString &why, bool client = true)
    {
        refuse(why, client);
        return nullptr;
    }

    Sqlite::Database &m_db;
    const QString &m_provider;
    const QString m_table;
    const QByteArray m_tableName;
    Sqlite::Statement m_statement;
    bool m_sawSelect = false;
    QString m_deniedWhy;
    KornstatStore::Failure m_failure;
};

// Which column of KornstatUserQuery each field of an insert delta goes
// into, the rows to insert and the one INSERT statement for all of them.
struct InsertPlan
{
    std::vector<int> columnOf; // per delta field, its index in the schema
    std::vector<int> rows;     // the delta's row ids in order
    std::vector<size_t> used;  // delta fields that go into the INSERT
    QString sql;
};

// Checks the delta against the whitelist: only the whitelist may carry a
// value, and the column names come from our schema, never the packet.
// False with *why when the request is refused.
bool planInsert(const RowStore &delta, InsertPlan *plan, QString *why)
{
    const FieldDefs &schema = KornstatTables::userQueryFields();
    const QStringList &insertable = KornstatTables::insertableUserQueryColumns();
    const FieldDefs &fields = delta.fieldDefs();
    plan->columnOf.assign(fields.size(), -1);
    for (size_t f = 0; f < fields.size(); ++f) {
        const int idx = FieldTypes::indexOf(schema, fields[f].name);
        if (idx < 0) {
            *why = QStringLiteral("%1 is not a column of %2")
                       .arg(fields[f].name, QLatin1String(KornstatTables::kUserQuery));
            return false;
        }
        plan->columnOf[f] = idx;
    }
    for (int id : delta.order()) {
        if (delta.status(id) != RowStatus::Inserted) {
            *why = QStringLiteral("Only inserted rows are accepted");
            return false;
        }
        plan->rows.push_back(id);
        for (size_t f = 0; f < fields.size(); ++f) {
            const QVariant &v = delta.cell(id, int(f));
            const QString &column = schema[size_t(plan->columnOf[f])].name;
            if (v.isValid() && !v.isNull() && !insertable.contains(column)) {
                *why = QStringLiteral("The column %1 cannot be written").arg(column);
                return false;
            }
        }
    }
    QStringList cols, marks;
    for (size_t f = 0; f < fields.size(); ++f) {
        const QString &column = schema[size_t(plan->columnOf[f])].name;
        if (!insertable.contains(column) || cols.contains(column))
            continue;
        cols << column;
        marks << QStringLiteral("?");
        plan->used.push_back(f);
    }
    plan->sql = cols.isEmpty() ? QStringLiteral("INSERT INTO KornstatUserQuery DEFAULT VALUES")
                               : QStringLiteral("INSERT INTO KornstatUserQuery (%1) VALUES (%2)")
                                     .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    return true;
}

// Binds the values of one delta row; the reason when a value does not fit
// its column (empty when every value was bound).
QString bindRow(Sqlite::Statement &ins, const RowStore &delta, int id, const InsertPlan &plan)
{
    const FieldDefs &schema = KornstatTables::userQueryFields();
    for (size_t u = 0; u < plan.used.size(); ++u) {
        const FieldDef &def = schema[size_t(plan.columnOf[plan.used[u]])];
        const QVariant value = storedAs(delta.cell(id, int(plan.used[u])), def.type);
        ins.bind(int(u) + 1, value);
        if (def.size > 0 && (def.type == FieldType::String) && value.toString().size() > def.size)
            return QStringLiteral("The value of %1 is longer than %2 characters").arg(def.name).arg(def.size);
    }
    return {};
}

// The refused row as the client gets it back: its values with the reason,
// as a reconcile error.
std::shared_ptr<RowStore> refusedRow(const RowStore &delta, int id, const QString &why, int code)
{
    FieldDefs errDefs = delta.fieldDefs();
    errDefs.emplace_back(QStringLiteral("ERROR_MESSAGE"), FieldType::String, 255);
    errDefs.emplace_back(QStringLiteral("ERROR_CODE"), FieldType::Integer);
    auto errors = std::make_shared<RowStore>(errDefs);
    std::vector<QVariant> values = delta.rowValues(id);
    values.push_back(why.left(255));
    values.push_back(code);
    errors->addRow(std::move(values), RowStatus::Inserted);
    return errors;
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
    if (m_interrupted)
        return refuse(QStringLiteral("The service is ending"), false);
    // The statement stops when its time is up or the service ends, whether
    // or not its client is still there.
    const auto deadline = std::chrono::steady_clock::now() + m_options.queryTimeLimit;
    db->setStopCheck(
        [this, deadline] { return m_interrupted || std::chrono::steady_clock::now() >= deadline; });
    ProviderRead read(*db, provider, table);
    std::shared_ptr<RowStore> rows;
    if (read.check(commandText) && read.bind(params))
        rows = read.read(m_options);
    if (!rows && m_interrupted)
        return refuse(QStringLiteral("The service is ending"), false);
    if (!rows)
        return refuse(read.failure().message, read.failure().clientFault);
    return rows;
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
    InsertPlan plan;
    QString error;
    if (!planInsert(delta, &plan, &error))
        return refuse(error);

    Lease db(*this, false, &error);
    if (!db)
        return refuse(error, false);
    Transaction transaction(*db);
    if (!transaction.begin(&error))
        return refuse(error, false);
    *result = {};
    // The text is ours: the delta picks only which whitelisted columns it names.
    Sqlite::CachedStatement insert(*db, plan.sql, &error);
    if (!insert)
        return refuse(error, false);
    Sqlite::Statement &ins = *insert;
    for (int id : plan.rows) {
        QString rowError = bindRow(ins, delta, id, plan);
        int code = 0;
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
            // Nothing of the delta is stored: the transaction rolls back.
            result->errorCount = 1;
            result->errors = refusedRow(delta, id, rowError, code);
            return true;
        }
    }
    if (!transaction.commit(&error))
        return refuse(error, false);
    return true;
}
