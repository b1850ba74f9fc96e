#pragma once

#include "ClientDataSet.h"
#include "DbConnection.h"
#include "Delta.h"
#include "ParamList.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// A query over one DbConnection that fills client datasets and resolves
// their change logs back into its table. Values always travel as bound
// parameters; table and column names are checked against the schema and
// quoted.
class DataProvider
{
public:
    enum class UpdateMode {
        WhereKeyOnly, // rows found by their key fields
        WhereChanged, // key fields and the original values of the changed fields
        WhereAll      // the original values of every non-blob field
    };

    DataProvider(std::shared_ptr<DbConnection> connection, QString sql = {}, QString tableName = {});

    const std::shared_ptr<DbConnection> &connection() const { return m_connection; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    QString commandText() const { return m_sql; }
    void setCommandText(const QString &sql) { m_sql = sql; }
    // The table updates go to; when empty, the first table after FROM in the query.
    QString tableName() const;
    void setTableName(const QString &table) { m_table = table; }
    // Fields that find a row; when empty, the table's primary key, else the
    // fields flagged inKey, else the first field.
    QStringList keyFields() const { return m_keyFields; }
    void setKeyFields(const QStringList &fields) { m_keyFields = fields; }
    UpdateMode updateMode() const { return m_updateMode; }
    void setUpdateMode(UpdateMode mode) { m_updateMode = mode; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // The rows of a nested field come from `detail`, run once per master row
    // with its :name parameters taken from the master row's fields of the
    // same names. Their changes are resolved with the master's.
    void addDetail(const QString &nestedFieldName, std::shared_ptr<DataProvider> detail);

    // Runs the query (sql, or the own command text when empty) and puts the
    // rows into dataSet as its new data, opened on the first row. Field
    // types follow the columns' declared types. False with lastError() on
    // failure; the dataset is then left as it was.
    bool fetch(ClientDataSet &dataSet, const ParamList &params = {}, const QString &sql = {});
    // Fetches into a new store without touching any dataset.
    std::shared_ptr<RowStore> fetchStore(const ParamList &params, const QString &sql = {});

    // Sends the change log of dataSet (details included) as INSERT, UPDATE
    // and DELETE statements in one transaction. A statement that fails or
    // affects no row is a reconcile error for `reconcile` (no handler:
    // Skip). More errors than maxErrors (-1: no limit) or an Abort roll the
    // whole transaction back and keep the change log; otherwise the
    // transaction commits and the rows sent leave the change log. Answers
    // the number of errors; -1 when nothing could be tried (lastError()).
    int applyUpdates(ClientDataSet &dataSet, int maxErrors, const ReconcileCallback &reconcile);

    // Runs a statement; answers the rows affected, -1 with lastError().
    // A read-only provider refuses.
    int execute(const QString &sql, const ParamList &params = {});

    QString lastError() const { return m_lastError; }

private:
    struct Detail
    {
        QString fieldName;
        std::shared_ptr<DataProvider> provider;
    };
    friend class ApplyRun;
    friend struct DetailAccess;

    std::shared_ptr<DbConnection> m_connection;
    QString m_name;
    QString m_sql;
    QString m_table;
    QStringList m_keyFields;
    UpdateMode m_updateMode = UpdateMode::WhereKeyOnly;
    bool m_readOnly = false;
    std::vector<Detail> m_details;
    QString m_lastError;
};

// Engine access to a provider's details (reader and resolver).
struct DetailAccess
{
    static std::vector<std::pair<QString, std::shared_ptr<DataProvider>>> list(const DataProvider &provider);
};
