#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A thin owner of one SQLite connection and its prepared statements. The
// service talks to SQLite directly: the statement checks of its providers
// need the authorizer and the prepare tail, which Qt Sql does not expose.
namespace Sqlite {

class Statement;

class Database
{
public:
    enum class Mode { ReadWrite, ReadOnly };

    Database() = default;
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens (ReadWrite creates a missing file). False with *error otherwise.
    bool open(const QString &fileName, Mode mode, QString *error);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    sqlite3 *handle() const { return m_db; }

    // Runs statements without results (schema, pragmas); false with *error.
    bool exec(const QString &sql, QString *error);
    QString lastError() const;
    qint64 lastInsertRowId() const;

    // Answers the authorizer decision for each action SQLite is about to take
    // (SQLITE_OK, SQLITE_DENY); an empty function removes it.
    using Authorizer =
        std::function<int(int action, const char *a, const char *b, const char *db, const char *trigger)>;
    void setAuthorizer(Authorizer authorizer);

    // Asked every few hundred steps of a statement; answering true stops it
    // (its step fails with SQLITE_INTERRUPT). An empty function removes it.
    using StopCheck = std::function<bool()>;
    void setStopCheck(StopCheck stopCheck);
    // The last step ended because the stop check asked it to.
    bool wasInterrupted() const;

    // Told after each commit how many pages the write-ahead log holds. Set,
    // it replaces SQLite's own copy of the log into the database at commit
    // (the caller arranges that copy); an empty function restores it.
    using WalCommitHook = std::function<void(int pages)>;
    void setWalCommitHook(WalCommitHook hook);

    // A statement of our own text, prepared once per connection and kept
    // with it for the next call (CachedStatement hands it out and back).
    // Never for text a request supplies: what the authorizer decides is
    // decided while a statement is prepared.
    Statement *takeCached(const QString &sql, QString *error);
    void giveBackCached(Statement *statement);

private:
    struct Cached
    {
        std::unique_ptr<Statement> statement;
        bool inUse = false;
    };

    static int authorizerThunk(void *self, int action, const char *a, const char *b, const char *db,
                               const char *trigger);
    static int progressThunk(void *self);
    static int walThunk(void *self, sqlite3 *db, const char *dbName, int pages);
    sqlite3 *m_db = nullptr;
    Authorizer m_authorizer;
    StopCheck m_stopCheck;
    WalCommitHook m_walCommitHook;
    std::unordered_map<QString, Cached> m_cached;
    std::vector<std::unique_ptr<Statement>> m_uncached; // handed out beyond the cache
};

// One prepared statement.
class Statement
{
public:
    Statement() = default;
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Prepares the first statement of sql; *tail receives what follows it.
    bool prepare(Database &db, const QString &sql, QString *error, QByteArray *tail = nullptr);
    bool isValid() const { return m_stmt != nullptr; }

    int parameterCount() const;
    QString parameterName(int index) const; // 1-based, with its ':' / '@' / '$' prefix
    // Binds NULL for an invalid QVariant, int/qlonglong/bool as integer,
    // double as real, anything else as text.
    bool bind(int index, const QVariant &value);
    bool bind(int index, const QString &value);
    bool bind(int index, qint64 value);
    bool bind(int index, double value);
    bool bindNull(int index);

    // SQLITE_ROW -> true; SQLITE_DONE -> false with *done true; errors -> false.
    bool step(bool *done = nullptr);
    bool reset();
    QString error() const;

    int columnCount() const;
    QString columnName(int column) const;
    bool isNull(int column) const;
    qint64 columnInt(int column) const;
    double columnDouble(int column) const;
    QString columnText(int column) const;
    QVariant columnValue(int column) const; // by the value's storage class

private:
    Database *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

// A connection's cached statement for the length of a scope, reset when
// the scope ends: a statement left on a row would keep its read open, and
// the next call on the connection would see the database of that moment.
class CachedStatement
{
public:
    CachedStatement(Database &db, const QString &sql, QString *error)
        : m_db(db), m_statement(db.takeCached(sql, error))
    {}
    ~CachedStatement()
    {
        if (m_statement)
            m_db.giveBackCached(m_statement);
    }
    CachedStatement(const CachedStatement &) = delete;
    CachedStatement &operator=(const CachedStatement &) = delete;

    explicit operator bool() const { return m_statement != nullptr; }
    Statement &operator*() const { return *m_statement; }
    Statement *operator->() const { return m_statement; }

private:
    Database &m_db;
    Statement *m_statement;
};

} // namespace Sqlite
