/*
 * Opens an existing SQLite file through Qt Sql, with its path read out of a connection text, and
 * runs statements, nested transactions and column lookups on it. Opening goes from the text to the
 * provider check, the file's header, the driver and a first schema read, and the object counts as
 * open only after the last of these. The open flag, the transaction depth and the schema cache tie
 * the methods together, and close() resets all three.
 */
#include "DbConnection.h"

#include "DbProviderNames.h"
#include "FieldDef.h"
#include "KornstatText.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <atomic>

namespace {
// Shared by all instances, since Qt finds connections by name in one global table: the first
// object gets kornstat-db-1, the next kornstat-db-2.
std::atomic<int> g_connectionSerial{0};

// Reads one value of a connection text starting at pos (after '=').
QString readValue(const QString &text, int *pos)
{
    // On return *pos stands just past the ';' that ended the value, or at the end of the text. For
    // Provider=sqlite;Data Source=... pos comes in as 9, the ';' is at 15, the value is sqlite and
    // pos leaves as 16.
    int i = *pos;
    const int n = int(text.size());
    while (i < n && text[i].isSpace())
        ++i;
    if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
        const QChar quote = text[i];
        ++i;
        // The closing quote is the one followed (after blanks) by ';' or the
        // end: a file name may itself hold quote characters.
        int j = i;
        while (j < n) {
            // In "a"b"; the quote before b fails the test below and stays in the value; the one
            // before ';' ends it, giving a"b.
            if (text[j] == quote) {
                int k = j + 1;
                while (k < n && text[k].isSpace())
                    ++k;
                if (k >= n || text[k] == u';') {
                    *pos = k < n ? k + 1 : n;
                    return text.mid(i, j - i);
                }
            }
            ++j;
        }
        *pos = n;
        return text.mid(i); // unterminated: take the rest
    }
    const int end = int(text.indexOf(u';', i));
    const int stop = end < 0 ? n : end;
    *pos = end < 0 ? n : end + 1;
    return text.mid(i, stop - i).trimmed();
}
} // namespace

DbConnection::DbConnection()
    : m_connectionName(QStringLiteral("kornstat-db-%1").arg(g_connectionSerial.fetch_add(1) + 1))
{}

DbConnection::~DbConnection()
{
    close();
}

QString DbConnection::connectionText(const QString &provider, const QString &fileName, bool closingSemicolon)
{
    QString text = QStringLiteral("Provider=\"%1\";Data Source=\"%2\";Persist Security Info=False")
                       .arg(provider, fileName);
    if (closingSemicolon)
        text += u';';
    return text;
}

bool DbConnection::parseConnectionText(const QString &text, QString *provider, QString *dataSource,
                                       QString *error)
{
    QString prov, source;
    bool haveSource = false;
    int pos = 0;
    const int n = int(text.size());
    // Each pass moves pos past an '=', so the loop ends; trailing text without one is ignored.
    // Keys other than the two below are read and dropped, and the last value of a repeated key
    // wins.
    while (pos < n) {
        const int eq = int(text.indexOf(u'=', pos));
        if (eq < 0)
            break;
        const QString key = text.mid(pos, eq - pos).trimmed();
        pos = eq + 1;
        const QString value = readValue(text, &pos);
        if (key.compare(u"Provider", Qt::CaseInsensitive) == 0)
            prov = value;
        else if (key.compare(u"Data Source", Qt::CaseInsensitive) == 0) {
            source = value;
            haveSource = true;
        }
    }
    if (provider)
        *provider = prov;
    if (dataSource)
        *dataSource = source;
    if (!haveSource || source.isEmpty()) {
        if (error)
            *error = KornstatText::tr("The connection text names no database file.");
        return false;
    }
    return true;
}

bool DbConnection::isKnownProvider(const QString &provider)
{
    return isKnownDbProvider(provider);
}

QString DbConnection::quoteIdentifier(const QString &name)
{
    QString quoted = name;
    // Doubling turns a"b into "a""b", so the inner quote does not end the identifier.
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

bool DbConnection::fail(const QString &text)
{
    m_lastError = text;
    return false;
}

bool DbConnection::open(const QString &connectionText, OpenMode mode)
{
    QString provider, file, error;
    // Both refusals here come before openFile() is called, so a database already open on this
    // object stays open.
    if (!parseConnectionText(connectionText, &provider, &file, &error))
        return fail(error);
    if (!isKnownProvider(provider))
        return fail(
            KornstatText::tr(
                "The database provider \"%1\" is not supported; the database \"%2\" cannot be opened.")
                .arg(provider, file));
    if (!openFile(file, mode))
        return false;
    // openFile() has just set the provider to "sqlite"; the name given in the text replaces it, so
    // this must follow the call.
    m_provider = provider;
    return true;
}

bool DbConnection::openFile(const QString &fileName, OpenMode mode)
{
    // The old database goes first, so a failure from here on leaves the object closed.
    close();
    m_lastError.clear();
    const QFileInfo info(fileName);
    if (!info.exists() || !info.isFile())
        return fail(KornstatText::tr("The database \"%1\" does not exist.").arg(fileName));
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return fail(
                KornstatText::tr("The database \"%1\" cannot be read: %2").arg(fileName, file.errorString()));
        // The length 16 is spelled out because the header ends in a NUL byte, at which a plain C
        // string would stop. A shorter file, even an empty one, yields fewer bytes and is refused.
        static const QByteArray header("SQLite format 3\0", 16);
        if (file.read(16) != header)
            return fail(
                KornstatText::tr("The file \"%1\" is not a database this program can open.").arg(fileName));
    }
    // A URI with mode=rw or mode=ro: the driver opens only what exists.
    QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    url.setQuery(mode == OpenMode::ReadOnly ? QStringLiteral("mode=ro") : QStringLiteral("mode=rw"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        // Full encoding keeps a '#', '?' or '%' in the path from being read as URI syntax; SQLite
        // takes the name as a URI because of the QSQLITE_OPEN_URI option below.
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        db.setConnectOptions(mode == OpenMode::ReadOnly
                                 ? QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY")
                                 : QStringLiteral("QSQLITE_OPEN_URI"));
        if (!db.open()) {
            // The error text is taken while the handle still exists. Qt wants every copy of the
            // handle gone before removeDatabase(), hence the assignment of an empty one.
            const QString text = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            return fail(KornstatText::tr("The database \"%1\" cannot be opened: %2").arg(fileName, text));
        }
        // A damaged file passes the header test; its schema does not read.
        // Reading every table's columns in one query is that test as well;
        // only when it fails (a view over a missing table, say) does a plain
        // read of the schema decide, and the columns are read table by table.
        m_schema.clear();
        // The handle is passed in because database() answers an invalid one until m_open is set.
        m_schemaComplete = readWholeSchema(db);
        QSqlQuery probe(db);
        if (!m_schemaComplete && !probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            const QString text = probe.lastError().text();
            // The query holds the connection too, so it is released before the connection is
            // removed.
            probe = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            m_schema.clear();
            m_schemaComplete = false;
            return fail(KornstatText::tr("The file \"%1\" is not a database this program can open: %2")
                            .arg(fileName, text));
        }
    }
    m_fileName = fileName;
    m_provider = QStringLiteral("sqlite");
    m_mode = mode;
    m_open = true;
    m_transactionDepth = 0;
    return true;
}

void DbConnection::close()
{
    if (!m_open)
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        // One rollback undoes the outermost transaction together with the savepoints inside it,
        // whatever the depth.
        if (m_transactionDepth > 0)
            db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_open = false;
    m_transactionDepth = 0;
    m_schema.clear();
    m_schemaComplete = false;
}

QSqlDatabase DbConnection::database() const
{
    return m_open ? QSqlDatabase::database(m_connectionName, false) : QSqlDatabase();
}

bool DbConnection::beginTransaction()
{
    if (!m_open)
        return fail(KornstatText::tr("The database is not open."));
    // Only the outermost level is a real transaction. A savepoint is named after the depth before
    // the increment: the second begin makes kornstat_sp1 and brings the depth to 2. The depth
    // grows only on success, so a failed begin needs no commit or rollback.
    if (m_transactionDepth == 0) {
        QSqlDatabase db = database();
        if (!db.transaction())
            return fail(db.lastError().text());
    } else if (execute(QStringLiteral("SAVEPOINT kornstat_sp%1").arg(m_transactionDepth)) < 0) {
        return false;
    }
    ++m_transactionDepth;
    return true;
}

bool DbConnection::commit()
{
    if (m_transactionDepth <= 0)
        return fail(KornstatText::tr("No transaction is active."));
    // At depth 2 this releases kornstat_sp1, made by the matching begin; its changes become
    // lasting only when depth 1 commits. After a failure the depth is unchanged, so the caller can
    // still roll back.
    if (m_transactionDepth == 1) {
        QSqlDatabase db = database();
        if (!db.commit())
            return fail(db.lastError().text());
    } else if (execute(QStringLiteral("RELEASE SAVEPOINT kornstat_sp%1").arg(m_transactionDepth - 1)) < 0) {
        return false;
    }
    --m_transactionDepth;
    return true;
}

bool DbConnection::rollback()
{
    if (m_transactionDepth <= 0)
        return fail(KornstatText::tr("No transaction is active."));
    bool ok = true;
    if (m_transactionDepth == 1) {
        QSqlDatabase db = database();
        ok = db.rollback();
        if (!ok)
            m_lastError = db.lastError().text();
    } else {
        const QString sp = QStringLiteral("kornstat_sp%1").arg(m_transactionDepth - 1);
        // ROLLBACK TO undoes the work but leaves the savepoint standing, so it is released as
        // well; otherwise the next begin would stack a second one of the same name.
        ok = execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp) >= 0 &&
             execute(QStringLiteral("RELEASE SAVEPOINT ") + sp) >= 0;
    }
    // Unlike in commit(), the level is given up even when the statement failed.
    --m_transactionDepth;
    return ok;
}

int DbConnection::execute(const QString &sql, const ParamList &params)
{
    if (!m_open) {
        fail(KornstatText::tr("The database is not open."));
        return -1;
    }
    QSqlQuery query(database());
    if (!query.prepare(sql)) {
        fail(query.lastError().text());
        return -1;
    }
    SqlBinding::bindParams(query, sql, params);
    if (!query.exec()) {
        fail(query.lastError().text());
        return -1;
    }
    m_lastError.clear();
    const int rows = query.numRowsAffected();
    // Qt reports an unknown count as -1; it becomes 0 here, since -1 means failure to callers.
    return rows < 0 ? 0 : rows;
}

const std::vector<DbConnection::Column> &DbConnection::columns(const QString &table)
{
    // The reference returned points at this empty list or into m_schema; copy the columns if they
    // must outlast a later lookup, clearSchemaCache() or close().
    static const std::vector<Column> none;
    if (!m_open || table.isEmpty())
        return none;
    const QString key = table.toLower();
    auto it = m_schema.find(key);
    if (it != m_schema.end())
        return it.value();
    // An incomplete cache, as after clearSchemaCache(), first gets a try at the whole schema; the
    // key is then looked up again because the inserts invalidate the iterator.
    if (!m_schemaComplete && (m_schemaComplete = readWholeSchema(database()))) {
        it = m_schema.find(key);
        if (it != m_schema.end())
            return it.value();
    }
    // Not in the file's own schema (a temporary table), or that did not read.
    std::vector<Column> cols;
    {
        // The table name is a bound value of the table-valued pragma, never SQL text.
        QSqlQuery q(database());
        q.setForwardOnly(true);
        if (q.prepare(QStringLiteral(
                "SELECT name, type, \"notnull\", pk, dflt_value IS NOT NULL FROM pragma_table_info(?)"))) {
            q.addBindValue(table);
            if (q.exec())
                while (q.next())
                    cols.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt() != 0,
                                    q.value(3).toInt(), q.value(4).toInt() != 0});
        }
    }
    // An unknown table is cached as an empty list, so asking again costs no query; code that
    // creates the table later has to call clearSchemaCache().
    return m_schema.insert(key, std::move(cols)).value();
}

bool DbConnection::readWholeSchema(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT m.name, p.name, p.type, p.\"notnull\", p.pk, p.dflt_value IS NOT NULL "
                               "FROM sqlite_master AS m, pragma_table_info(m.name) AS p "
                               "WHERE m.type IN ('table', 'view') ORDER BY m.name, p.cid")))
        return false;
    // Rows gather in a local table first, so a read that breaks off halfway leaves m_schema
    // untouched.
    QHash<QString, std::vector<Column>> schema;
    while (q.next())
        schema[q.value(0).toString().toLower()].push_back({q.value(1).toString(), q.value(2).toString(),
                                                           q.value(3).toInt() != 0, q.value(4).toInt(),
                                                           q.value(5).toInt() != 0});
    // next() answers false both at the end and on an error, so only lastError() tells a full read
    // from a broken one.
    if (q.lastError().isValid())
        return false;
    // Entries read table by table meanwhile (a temporary table) stay.
    for (auto it = schema.begin(); it != schema.end(); ++it)
        m_schema.insert(it.key(), std::move(it.value()));
    return true;
}

bool DbConnection::hasTable(const QString &table)
{
    return !columns(table).empty();
}

QString DbConnection::columnName(const QString &table, const QString &column)
{
    for (const Column &c : columns(table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return c.name;
    return QString();
}

DbReadScope::DbReadScope(DbConnection *connection)
{
    // m_connection is set only when this scope began the transaction itself. Inside a caller's
    // transaction it stays null, and the destructor leaves that one alone.
    if (connection && connection->isOpen() && !connection->inTransaction() && connection->beginTransaction())
        m_connection = connection;
}

DbReadScope::~DbReadScope()
{
    // Only reads ran, so ending it either way keeps the file as it was; a
    // failed commit (the connection lost meanwhile) must not leave it open.
    if (m_connection && m_connection->inTransaction() && !m_connection->commit() &&
        m_connection->inTransaction())
        m_connection->rollback();
}

// --- binding ------------------------------------------------------------------------

namespace SqlBinding {

QStringList placeholderNames(const QString &sql)
{
    QStringList names;
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            ++i;
            while (i < n) {
                if (sql[i] == close) {
                    // A doubled quote stands for one quote character: in 'it''s' the scan jumps
                    // over the pair and goes on to the last quote. Brackets have no such doubling.
                    if (close != u']' && i + 1 < n && sql[i + 1] == close) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const int end = int(sql.indexOf(QStringLiteral("*/"), i + 2));
            i = end < 0 ? n : end + 2;
        } else if (c == u':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
            // For x=:ab; the colon is at 2 and j runs from 3 to 5, so mid(3, 2) gives ab. A digit
            // right after the colon starts no name.
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            if (!names.contains(name, Qt::CaseInsensitive))
                names << name;
            i = j;
        } else {
            ++i;
        }
    }
    return names;
}

QVariant storedValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? 1 : 0;
    case QMetaType::QDateTime: return FieldTypes::isoDateTimeText(value.toDateTime());
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime: return value.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    default: return value;
    }
}

void bindParams(QSqlQuery &query, const QString &sql, const ParamList &params)
{
    // Goes by the names in the SQL, so entries of params that the statement does not use are not
    // bound.
    for (const QString &name : placeholderNames(sql)) {
        QVariant v = storedValue(params.value(name));
        query.bindValue(u':' + name, v);
    }
}

} // namespace SqlBinding
