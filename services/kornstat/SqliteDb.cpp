/*
 * Runs SQL over one SQLite connection and turns SQLite's results and errors into Qt types.
 * Database opens the connection, then lends prepared statements through takeCached and takes them
 * back through giveBackCached; Statement binds, steps and reads columns. SQLite calls back into
 * the static thunks with the Database as context, and they forward to the functions stored in
 * m_authorizer, m_stopCheck and m_walCommitHook. The stop check and the log hook are installed on
 * the open connection, so they are set after open, and statements must be gone before the
 * connection closes.
 */
#include "SqliteDb.h"

#include <QFile>

#include <sqlite3.h>

namespace Sqlite {

namespace {
// Our own statements are a few dozen at most; beyond that, idle ones go.
constexpr size_t kMaxCachedStatements = 64;
// SQLite's own threshold of the copy at commit, in pages of the log.
constexpr int kDefaultWalAutoCheckpoint = 1000;
} // namespace

Database::~Database()
{
    close();
}

bool Database::open(const QString &fileName, Mode mode, QString *error)
{
    close();
    const int flags =
        mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // Every connection is used by one thread at a time; the service gives
    // each worker its own.
    const int rc =
        sqlite3_open_v2(QFile::encodeName(fileName).constData(), &m_db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still hands back a connection that holds the message, so it is
        // read before close() drops it. The handle is null only when SQLite could not allocate
        // one.
        if (error)
            *error = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db))
                          : QStringLiteral("cannot open %1").arg(fileName);
        close();
        return false;
    }
    sqlite3_extended_result_codes(m_db, 1);
    // A statement that meets another connection's lock retries for up to 10 seconds (the value is
    // in milliseconds) before it fails as busy.
    sqlite3_busy_timeout(m_db, 10000);
    // Installed once and asking m_authorizer each time: SQLite expires every
    // prepared statement of the connection when its authorizer is set or
    // removed, and the cached ones would be prepared again after every
    // provider read. A statement prepared under an authorizer is its
    // caller's alone and never outlives it.
    sqlite3_set_authorizer(m_db, &Database::authorizerThunk, this);
    return true;
}

// Destroys the statements that are lent out as well, so no CachedStatement may still be alive
// here: its destructor would give back a dangling pointer. Harmless on a closed database, which is
// how open and the destructor can call it unconditionally.
void Database::close()
{
    // Statements first: a connection with statements left does not close.
    m_cached.clear();
    m_uncached.clear();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

bool Database::exec(const QString &sql, QString *error)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        if (error)
            *error = message ? QString::fromUtf8(message) : lastError();
        // SQLite allocated the message, so SQLite's own free releases it; null is accepted.
        sqlite3_free(message);
        return false;
    }
    return true;
}

QString Database::lastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("database not open");
}

qint64 Database::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

// Takes effect for statements prepared from now on, since open already installed the thunk that
// looks the function up.
void Database::setAuthorizer(Authorizer authorizer)
{
    m_authorizer = std::move(authorizer);
}

void Database::setStopCheck(StopCheck stopCheck)
{
    // Stored before the handler is installed, because progressThunk calls it without testing for
    // an empty function. The 500 counts virtual machine instructions, not rows.
    m_stopCheck = std::move(stopCheck);
    if (m_stopCheck)
        sqlite3_progress_handler(m_db, 500, &Database::progressThunk, this);
    else
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
}

// SQLite keeps one log hook per connection and its automatic checkpoint is itself such a hook, so
// installing either one replaces the other.
void Database::setWalCommitHook(WalCommitHook hook)
{
    m_walCommitHook = std::move(hook);
    if (m_walCommitHook)
        sqlite3_wal_hook(m_db, &Database::walThunk, this);
    else
        sqlite3_wal_autocheckpoint(m_db, kDefaultWalAutoCheckpoint);
}

// Reuses an idle statement with the same text, or prepares a new one. The caller owns the loan,
// not the statement, and must return it with giveBackCached. Preparation comes before any
// eviction, so a text that fails to prepare leaves the cache as it was.
Statement *Database::takeCached(const QString &sql, QString *error)
{
    if (const auto found = m_cached.find(sql); found != m_cached.end() && !found->second.inUse) {
        found->second.inUse = true;
        return found->second.statement.get();
    }
    auto statement = std::make_unique<Statement>();
    if (!statement->prepare(*this, sql, error))
        return nullptr;
    // A full cache drops every idle entry at once; those in use stay, as callers hold pointers to
    // them.
    if (m_cached.size() >= kMaxCachedStatements)
        std::erase_if(m_cached, [](const auto &entry) { return !entry.second.inUse; });
    // The same text twice at once: the second one is the caller's alone.
    const auto [at, inserted] = m_cached.try_emplace(sql);
    // Also taken when all 64 entries are in use: the new one makes 65, so it is removed again and
    // its statement goes to m_uncached, which frees it on return.
    if (!inserted || m_cached.size() > kMaxCachedStatements) {
        if (inserted)
            m_cached.erase(at);
        m_uncached.push_back(std::move(statement));
        return m_uncached.back().get();
    }
    at->second = {std::move(statement), true};
    return at->second.statement.get();
}

// Resets first, as the statement may be destroyed by the erase below. A cached one merely becomes
// idle and keeps its preparation.
void Database::giveBackCached(Statement *statement)
{
    statement->reset();
    for (auto it = m_uncached.begin(); it != m_uncached.end(); ++it) {
        if (it->get() == statement) {
            m_uncached.erase(it);
            return;
        }
    }
    for (auto &[sql, cached] : m_cached) {
        if (cached.statement.get() == statement) {
            cached.inUse = false;
            return;
        }
    }
}

// Reads the connection's latest error code, so ask straight after the failed step, before another
// call on the connection replaces it.
bool Database::wasInterrupted() const
{
    return m_db && sqlite3_errcode(m_db) == SQLITE_INTERRUPT;
}

int Database::progressThunk(void *self)
{
    return static_cast<Database *>(self)->m_stopCheck() ? 1 : 0;
}

// SQLite passes anything but SQLITE_OK on as an error of the statement that committed, though the
// commit itself already stands.
int Database::walThunk(void *self, sqlite3 *, const char *, int pages)
{
    static_cast<Database *>(self)->m_walCommitHook(pages);
    return SQLITE_OK;
}

int Database::authorizerThunk(void *self, int action, const char *a, const char *b, const char *db,
                              const char *trigger)
{
    const Authorizer &authorizer = static_cast<Database *>(self)->m_authorizer;
    // The thunk stays installed without an authorizer, so an empty function has to mean that
    // everything is allowed.
    return authorizer ? authorizer(action, a, b, db, trigger) : SQLITE_OK;
}

Statement::~Statement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

bool Statement::prepare(Database &db, const QString &sql, QString *error, QByteArray *tail)
{
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
    m_db = &db;
    const QByteArray utf8 = sql.toUtf8();
    const char *rest = nullptr;
    const int rc = sqlite3_prepare_v2(db.handle(), utf8.constData(), int(utf8.size()), &m_stmt, &rest);
    // rest points into utf8, which ends with this function, so the tail is copied.
    if (tail)
        *tail = rest ? QByteArray(rest) : QByteArray();
    // Text holding only blanks or comments prepares without an error but gives no statement; it is
    // reported as a failure too.
    if (rc != SQLITE_OK || !m_stmt) {
        if (error)
            *error = rc != SQLITE_OK ? db.lastError() : QStringLiteral("empty statement");
        if (m_stmt) {
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
        }
        return false;
    }
    return true;
}

int Statement::parameterCount() const
{
    return sqlite3_bind_parameter_count(m_stmt);
}

QString Statement::parameterName(int index) const
{
    const char *n = sqlite3_bind_parameter_name(m_stmt, index);
    // A plain "?" parameter has no name and gives a null string.
    return n ? QString::fromUtf8(n) : QString();
}

bool Statement::bind(int index, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return bindNull(index);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return bind(index, value.toLongLong());
    case QMetaType::Bool: return bind(index, qint64(value.toBool() ? 1 : 0));
    case QMetaType::Double:
    case QMetaType::Float: return bind(index, value.toDouble());
    default: return bind(index, value.toString());
    }
}

// The UTF-8 copy is local, so SQLITE_TRANSIENT makes SQLite take its own. A null QString binds as
// empty text, not as NULL; use bindNull for that.
bool Statement::bind(int index, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    return sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) ==
           SQLITE_OK;
}

bool Statement::bind(int index, qint64 value)
{
    return sqlite3_bind_int64(m_stmt, index, value) == SQLITE_OK;
}

bool Statement::bind(int index, double value)
{
    return sqlite3_bind_double(m_stmt, index, value) == SQLITE_OK;
}

bool Statement::bindNull(int index)
{
    return sqlite3_bind_null(m_stmt, index) == SQLITE_OK;
}

// False means either the end or an error; only done tells them apart, so a caller that passes
// nothing must look elsewhere for a failure.
bool Statement::step(bool *done)
{
    const int rc = sqlite3_step(m_stmt);
    if (done)
        *done = rc == SQLITE_DONE;
    return rc == SQLITE_ROW;
}

// Clears the bindings too, so every parameter is NULL until bound again. sqlite3_reset repeats the
// error of the last step: false says that the step had failed, not that the reset did.
bool Statement::reset()
{
    sqlite3_clear_bindings(m_stmt);
    return sqlite3_reset(m_stmt) == SQLITE_OK;
}

QString Statement::error() const
{
    return m_db ? m_db->lastError() : QString();
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

// Needed to tell NULL from zero, since columnInt and columnDouble give 0 for both.
bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 Statement::columnInt(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::columnDouble(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QString Statement::columnText(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    // The length is asked for after the text, when it counts the bytes of the UTF-8 form; passing
    // it keeps embedded zero characters.
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)) : QString();
}

QVariant Statement::columnValue(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return QVariant(qlonglong(columnInt(column)));
    case SQLITE_FLOAT: return QVariant(columnDouble(column));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, column)),
                          sqlite3_column_bytes(m_stmt, column));
    default: return columnText(column);
    }
}

} // namespace Sqlite
