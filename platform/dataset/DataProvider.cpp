/*
 * Runs a provider's query and turns the result into a RowStore, with a nested store per detail for
 * each master row. fetchStore() drives a QueryReader through prepare, exec, describe and readInto,
 * in that order, because the structure is read from the executed query and the rows are then
 * converted to it. Details are readers of their own, built by describe() and run again by
 * readInto() with values from the current master row. fetch() hands the finished store to a
 * dataset, so a failed read never reaches it. Errors travel as text into m_lastError.
 */
#include "DataProvider.h"

#include "KornstatText.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// The type a field gets when the provider's table has no column of its name, such as a computed
// one; otherwise a hint for fromDeclaredType(). Types without a case of their own are read as
// text.
FieldType typeFromMeta(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return FieldType::Integer;
    case QMetaType::Double: return FieldType::Float;
    case QMetaType::Bool: return FieldType::Boolean;
    case QMetaType::QByteArray: return FieldType::Blob;
    case QMetaType::QDateTime: return FieldType::DateTime;
    case QMetaType::QDate: return FieldType::Date;
    case QMetaType::QTime: return FieldType::Time;
    default: return FieldType::String;
    }
}

// One query being read into stores: the provider's own and, per nested
// field, one prepared detail query run for every master row.
class QueryReader
{
public:
    // Keeps a reference to the provider, which has to outlive the reader. Detail providers do,
    // since their master holds them in m_details.
    QueryReader(DataProvider &provider, QString sql) : m_provider(provider), m_sql(std::move(sql)) {}

    // Has to come before exec(), which relies on the parameter names collected here. Forward-only
    // is set before the query runs; readInto() needs no more, as it just steps with next().
    bool prepare(QString *error)
    {
        DbConnection &conn = *m_provider.connection();
        m_query = QSqlQuery(conn.database());
        m_query.setForwardOnly(true);
        if (!m_query.prepare(m_sql)) {
            *error =
                KornstatText::tr("The query of %1 cannot run: %2").arg(label(), m_query.lastError().text());
            return false;
        }
        m_paramNames = SqlBinding::placeholderNames(m_sql);
        return true;
    }

    // Runs the prepared statement again with new values. All placeholders are bound on each call,
    // so no value from the previous master row stays behind.
    bool exec(const ParamList &params, QString *error)
    {
        for (const QString &name : m_paramNames)
            m_query.bindValue(u':' + name, SqlBinding::storedValue(params.value(name)));
        if (!m_query.exec()) {
            *error = KornstatText::tr("The query of %1 failed: %2").arg(label(), m_query.lastError().text());
            return false;
        }
        return true;
    }

    // Builds the structure from the executed query and the details'.
    bool describe(const std::vector<std::pair<QString, std::shared_ptr<DataProvider>>> &details,
                  QString *error)
    {
        const QSqlRecord rec = m_query.record();
        DbConnection &conn = *m_provider.connection();
        const QString table = m_provider.tableName();
        const auto &columns = conn.columns(table);
        const QStringList keys = m_provider.keyFields();
        m_columnCount = rec.count();
        for (int i = 0; i < rec.count(); ++i) {
            const QString name = rec.fieldName(i);
            FieldDef def;
            def.name = name;
            const FieldType fallback = typeFromMeta(rec.field(i).metaType());
            def.type = fallback;
            // Column names are matched without regard to case. A result column that matches none,
            // such as an alias or expression, keeps the fallback type and gets no size or required
            // flag.
            for (const auto &col : columns) {
                if (col.name.compare(name, Qt::CaseInsensitive) != 0)
                    continue;
                int size = 0;
                def.type = FieldTypes::fromDeclaredType(col.declaredType, fallback, &size);
                def.size = size;
                // A NOT NULL column with a default is not required, because the database can fill
                // it in; primary key columns are not marked either.
                def.required = col.notNull && !col.hasDefault && col.primaryKey == 0;
                // The schema's primary key counts only while the provider names no key fields.
                // Named ones are flagged below, even for a result column the table does not have.
                def.inKey = keys.isEmpty() ? col.primaryKey > 0 : false;
                break;
            }
            if (keys.contains(name, Qt::CaseInsensitive))
                def.inKey = true;
            m_defs.push_back(std::move(def));
        }
        for (const auto &d : details) {
            // This first run, without parameter values, serves to learn the detail's columns; its
            // rows are not read. describe() calls itself here, so details of details are covered
            // too.
            auto reader = std::make_unique<QueryReader>(*d.second, d.second->commandText());
            if (!reader->prepare(error) || !reader->exec(ParamList(), error) ||
                !reader->describe(reader->detailList(), error))
                return false;
            // Nested fields go behind the query's own columns. Field i therefore stays column i
            // for i below m_columnCount, and detail k belongs to the k-th nested field.
            FieldDef nested(d.first, FieldType::DataSet);
            nested.children = reader->m_defs;
            m_defs.push_back(std::move(nested));
            m_details.push_back(std::move(reader));
        }
        return true;
    }

    std::vector<std::pair<QString, std::shared_ptr<DataProvider>>> detailList() const;

    const FieldDefs &defs() const { return m_defs; }

    // Appends the rows to the store, converting each value to its field's type. On failure the
    // store is left partly filled, and fetchStore() drops it.
    bool readInto(RowStore &store, QString *error)
    {
        const int n = m_columnCount;
        std::vector<FieldType> types(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            types[size_t(i)] = m_defs[size_t(i)].type;
        while (m_query.next()) {
            QVariant *cells = store.appendBlankRow();
            for (int i = 0; i < n; ++i) {
                QVariant v = m_query.value(i);
                // NULL leaves the cell blank, as appendBlankRow() made it.
                if (v.isNull())
                    continue;
                const FieldType t = types[size_t(i)];
                // The integer shortcut checks the 32-bit range first: 3000000000 lies above
                // 2147483647, so it goes to convert() instead of being cut by int().
                const int id = v.typeId();
                // The common cases without a round through convert().
                if ((t == FieldType::String || t == FieldType::Memo || t == FieldType::Guid) &&
                    id == QMetaType::QString)
                    cells[i] = std::move(v);
                else if ((t == FieldType::Integer || t == FieldType::SmallInt) && id == QMetaType::LongLong &&
                         v.toLongLong() >= -2147483648LL && v.toLongLong() <= 2147483647LL)
                    cells[i] = int(v.toLongLong());
                else if ((t == FieldType::Float || t == FieldType::Currency) &&
                         (id == QMetaType::Double || id == QMetaType::LongLong))
                    cells[i] = v.toDouble();
                else if (t == FieldType::Boolean && id == QMetaType::LongLong)
                    cells[i] = v.toLongLong() != 0;
                else if (t == FieldType::DateTime && id == QMetaType::QString) {
                    // Text that is not an ISO date and time gets a second chance in convert(),
                    // which then writes the cell itself. The row is refused when both fail.
                    QDateTime dt = FieldTypes::parseIsoDateTime(v.toString());
                    if (!dt.isValid() && !FieldTypes::convert(v, t, &cells[i]))
                        return badValue(v, i, error);
                    if (dt.isValid())
                        cells[i] = dt;
                } else if (!FieldTypes::convert(v, t, &cells[i])) {
                    return badValue(v, i, error);
                }
            }
            if (!m_details.empty()) {
                // The row just appended is the last in the order. Its cells are filled by now,
                // which the details need, as they take their parameters from them.
                const int id = store.order().back();
                for (size_t k = 0; k < m_details.size(); ++k) {
                    QueryReader &detail = *m_details[k];
                    ParamList params;
                    for (const QString &name : detail.m_paramNames) {
                        // A placeholder with no master field of that name is left out of params.
                        // With 200 master rows and two details, this loop runs 400 detail queries.
                        const int f = FieldTypes::indexOf(m_defs, name);
                        if (f >= 0)
                            params.setValue(name, store.cell(id, f));
                    }
                    if (!detail.exec(params, error) || !detail.readInto(*store.nested(id, int(k)), error))
                        return false;
                    store.nested(id, int(k))->touch();
                }
            }
        }
        // next() answers false at the end of the rows and also on an error, so the error has to be
        // asked for; otherwise a broken read would pass as a short result.
        if (m_query.lastError().isValid()) {
            *error = KornstatText::tr("Reading %1 failed: %2").arg(label(), m_query.lastError().text());
            return false;
        }
        return true;
    }

private:
    // The name used in messages: the table, else the provider's name, else a general wording.
    QString label() const
    {
        const QString t = m_provider.tableName();
        return t.isEmpty() ? (m_provider.name().isEmpty() ? KornstatText::tr("the data") : m_provider.name())
                           : t;
    }
    // Quotes at most 64 characters of the value, so a long text cannot swamp the message. Answers
    // false for the caller to return directly.
    bool badValue(const QVariant &v, int column, QString *error) const
    {
        *error = KornstatText::tr("Column %1 of %2 holds \"%3\", which is not a %4 value.")
                     .arg(m_defs[size_t(column)].name, label(), v.toString().left(64),
                          FieldTypes::name(m_defs[size_t(column)].type));
        return false;
    }

    DataProvider &m_provider;
    QString m_sql;
    QSqlQuery m_query;
    QStringList m_paramNames;
    FieldDefs m_defs;
    // Number of query columns at the front of m_defs; the nested fields follow them.
    int m_columnCount = 0;
    std::vector<std::unique_ptr<QueryReader>> m_details;
};

} // namespace

// Goes through DetailAccess because the list is private to DataProvider.
std::vector<std::pair<QString, std::shared_ptr<DataProvider>>> QueryReader::detailList() const
{
    return DetailAccess::list(m_provider);
}

DataProvider::DataProvider(std::shared_ptr<DbConnection> connection, QString sql, QString tableName)
    : m_connection(std::move(connection)), m_sql(std::move(sql)), m_table(std::move(tableName))
{}

// Looks in the own command text, also while fetchStore() runs another statement passed to it. The
// pattern has one group per way of writing a name: double quotes, brackets, backticks or bare.
QString DataProvider::tableName() const
{
    if (!m_table.isEmpty())
        return m_table;
    static const QRegularExpression from(
        QStringLiteral(
            R"re(\bFROM\s+(?:"((?:[^"]|"")+)"|\[([^\]]+)\]|`([^`]+)`|([A-Za-z_][A-Za-z0-9_$]*)))re"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = from.match(m_sql);
    if (!m.hasMatch())
        return QString();
    // One group at most holds text. Only the double-quoted form needs unescaping: FROM "odd""name"
    // is captured as odd""name and answered as odd"name.
    for (int i = 1; i <= 4; ++i)
        if (!m.captured(i).isEmpty())
            return i == 1 ? m.captured(i).replace(QStringLiteral("\"\""), QStringLiteral("\""))
                          : m.captured(i);
    return QString();
}

// The order of calls matters: details are matched to nested fields by position, both when reading
// and when applying updates. A provider must not end up among its own details, as describe() would
// never finish.
void DataProvider::addDetail(const QString &nestedFieldName, std::shared_ptr<DataProvider> detail)
{
    m_details.push_back({nestedFieldName, std::move(detail)});
}

// Answers nullptr with m_lastError set on failure. The steps are chained with &&, so the first one
// that fails ends the fetch and its message is kept.
std::shared_ptr<RowStore> DataProvider::fetchStore(const ParamList &params, const QString &sql)
{
    m_lastError.clear();
    if (!m_connection || !m_connection->isOpen()) {
        m_lastError = KornstatText::tr("The database is not open.");
        return nullptr;
    }
    const QString text = sql.isEmpty() ? m_sql : sql;
    if (text.trimmed().isEmpty()) {
        m_lastError = KornstatText::tr("No query to run.");
        return nullptr;
    }
    QueryReader reader(*this, text);
    if (!reader.prepare(&m_lastError) || !reader.exec(params, &m_lastError) ||
        !reader.describe(reader.detailList(), &m_lastError))
        return nullptr;
    auto store = std::make_shared<RowStore>(reader.defs());
    if (!reader.readInto(*store, &m_lastError))
        return nullptr;
    store->touch();
    return store;
}

// The store is complete before the dataset sees it. A DataSetError thrown while attaching becomes
// false with its message, like any other failure.
bool DataProvider::fetch(ClientDataSet &dataSet, const ParamList &params, const QString &sql)
{
    auto store = fetchStore(params, sql);
    if (!store)
        return false;
    try {
        dataSet.attachStore(std::move(store));
    } catch (const DataSetError &e) {
        m_lastError = e.message();
        return false;
    }
    return true;
}

int DataProvider::execute(const QString &sql, const ParamList &params)
{
    if (!m_connection) {
        m_lastError = KornstatText::tr("The database is not open.");
        return -1;
    }
    // A read-only provider (the farm file's history, for one) never writes,
    // whatever the statement says.
    if (m_readOnly) {
        m_lastError =
            KornstatText::tr("The database \"%1\" is open for reading only; changes cannot be saved.")
                .arg(m_connection->fileName());
        return -1;
    }
    const int rows = m_connection->execute(sql, params);
    // Success clears the message, so an earlier error cannot be taken for this statement's.
    m_lastError = rows < 0 ? m_connection->lastError() : QString();
    return rows;
}

// The pairs share ownership of the providers, so they stay valid while the caller holds the list.
std::vector<std::pair<QString, std::shared_ptr<DataProvider>>> DetailAccess::list(const DataProvider &p)
{
    std::vector<std::pair<QString, std::shared_ptr<DataProvider>>> out;
    for (const auto &d : p.m_details)
        out.push_back({d.fieldName, d.provider});
    return out;
}
