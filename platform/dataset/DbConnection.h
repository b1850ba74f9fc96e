#pragma once

#include "ParamList.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <vector>

// One open database file of the family, SQLite 3 through Qt Sql (QSQLITE),
// under a connection name of its own. The file keeps its documented name
// (TlSetup.MST, a farm's .TLD, ...); its content is SQLite.
//
// open() takes the family's connection text
//   Provider="%s";Data Source="%s";Persist Security Info=False;
// (also without the closing ';' and with the provider unquoted), reads the
// file out of it and refuses, naming the file and creating or changing
// nothing, when the provider is unknown, the file is missing, or the file
// does not start with the SQLite header. Never lets the driver create a file.
// GUI thread only.
class DbConnection
{
public:
    enum class OpenMode { ReadWrite, ReadOnly };

    struct Column
    {
        QString name;
        QString declaredType;
        bool notNull = false;
        int primaryKey = 0; // 1-based position in the primary key, 0 = not in it
        bool hasDefault = false;
    };

    DbConnection();
    ~DbConnection();
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    // The connection text for a provider and file (with or without the closing ';').
    static QString connectionText(const QString &provider, const QString &fileName,
                                  bool closingSemicolon = true);
    // Reads provider and data source out of a connection text; false with
    // *error when it holds no data source.
    static bool parseConnectionText(const QString &text, QString *provider, QString *dataSource,
                                    QString *error = nullptr);
    // "Microsoft.Jet.OLEDB.4.0", "Microsoft.ACE.OLEDB.12.0" (and later ACE
    // versions) and "sqlite", without regard to case.
    static bool isKnownProvider(const QString &provider);
    // "name" with embedded quotes doubled. Only for names checked against the schema.
    static QString quoteIdentifier(const QString &name);

    bool open(const QString &connectionText, OpenMode mode = OpenMode::ReadWrite);
    bool openFile(const QString &fileName, OpenMode mode = OpenMode::ReadWrite);
    void close();
    bool isOpen() const { return m_open; }
    bool isReadOnly() const { return m_mode == OpenMode::ReadOnly; }
    QString fileName() const { return m_fileName; }
    QString provider() const { return m_provider; }
    QString connectionName() const { return m_connectionName; }
    QSqlDatabase database() const;

    // Text of the last failure; empty after a success.
    QString lastError() const { return m_lastError; }
    void setLastError(const QString &text) { m_lastError = text; }

    // Transactions nest: an inner begin is a savepoint.
    bool beginTransaction();
    bool commit();
    bool rollback();
    bool inTransaction() const { return m_transactionDepth > 0; }

    // Runs one statement with bound :name parameters; answers the rows
    // affected, or -1 with lastError().
    int execute(const QString &sql, const ParamList &params = {});

    // The table's columns (PRAGMA table_info), cached; empty for an unknown
    // table. Names match without regard to case. The whole schema is read
    // in one query when the file opens (and again after clearSchemaCache).
    const std::vector<Column> &columns(const QString &table);
    bool hasTable(const QString &table);
    // The schema's spelling of a column of table, or empty when it has none.
    QString columnName(const QString &table, const QString &column);
    // Forget cached schema (after CREATE/ALTER).
    void clearSchemaCache()
    {
        m_schema.clear();
        m_schemaComplete = false;
    }

private:
    bool fail(const QString &text);
    // Every table's and view's columns in one query, into the cache; false
    // when the query fails.
    bool readWholeSchema(const QSqlDatabase &db);

    QString m_connectionName;
    QString m_fileName;
    QString m_provider;
    OpenMode m_mode = OpenMode::ReadWrite;
    bool m_open = false;
    int m_transactionDepth = 0;
    QString m_lastError;
    QHash<QString, std::vector<Column>> m_schema; // lower-case table name
    bool m_schemaComplete = false;                // m_schema holds every table of the file
};

// One read transaction over a run of statements (loading a file's lists at
// start-up): the file is locked and checked for changes once instead of for
// every statement. Does nothing when the connection is closed or already
// in a transaction; ends the transaction it began when it goes.
class DbReadScope
{
public:
    explicit DbReadScope(DbConnection *connection);
    ~DbReadScope();
    DbReadScope(const DbReadScope &) = delete;
    DbReadScope &operator=(const DbReadScope &) = delete;

private:
    DbConnection *m_connection = nullptr;
};

// Binds the :name placeholders of sql found in params (NULL for the others),
// converting dates, times and Booleans to their stored forms.
class QSqlQuery;
namespace SqlBinding {
// The :name placeholders of sql, in order, outside quotes and comments.
QStringList placeholderNames(const QString &sql);
// The value as stored in the files: Booleans as 0/1, date-times as ISO text.
QVariant storedValue(const QVariant &value);
void bindParams(QSqlQuery &query, const QString &sql, const ParamList &params);
} // namespace SqlBinding
