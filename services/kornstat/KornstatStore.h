#pragma once

#include "Population.h"
#include "ReportComputation.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QVariant>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "SqliteDb.h"
#include "WalCheckpointer.h"

class RowStore;
namespace DemoData {
struct ReportDef;
} // namespace DemoData

// The service's database: the two tables the program uses, the report-line
// definitions and the farm population. Thread-safe: every call takes a
// connection of its own from a small pool (read-only connections for the
// providers' reads).
class KornstatStore
{
public:
    struct Options
    {
        QString fileName;
        int minGroup = 10;
        // A provider read beyond any of these is stopped and refused.
        qint64 maxResultRows = 100'000;
        qint64 maxResultBytes = 32 * 1024 * 1024; // of the values read, about as the packet carries them
        std::chrono::milliseconds queryTimeLimit{10'000};
        // Once the write-ahead log holds this many pages after a commit, it
        // is copied into the database, off the request's path.
        int walCheckpointPages = 1000;
    };

    // A named value of a provider statement.
    struct Param
    {
        QString name; // without its ':' prefix
        QVariant value;
    };

    // Why a call did not do what was asked. clientFault: the request was at
    // fault (SOAP-ENV:Client); otherwise the service was (SOAP-ENV:Server).
    struct Failure
    {
        QString message;
        bool clientFault = true;
    };

    struct ApplyResult
    {
        int errorCount = 0;
        std::shared_ptr<RowStore> errors; // the refused rows with ERROR_MESSAGE and ERROR_CODE
    };

    enum class TriggerResult { Done, NotFound, Failed };

    explicit KornstatStore(Options options);
    ~KornstatStore();
    KornstatStore(const KornstatStore &) = delete;
    KornstatStore &operator=(const KornstatStore &) = delete;

    // Creates the tables when missing; false with *error.
    bool open(QString *error);
    const Options &options() const { return m_options; }

    // Replaces the report-line definitions; false with *error.
    bool saveReportLines(const QList<DemoData::ReportDef> &reports, QString *error);
    // Replaces the farm population (and drops the cached copy).
    bool savePopulation(const Population &population, QString *error);

    // The lines of a report (SvcReportLines) in line order.
    QList<ReportLineSpec> reportLines(int enterprise, int reportCode, QString *error);

    // SAS_GetRecords: runs one SELECT of the provider's table; nullptr and
    // *failure when it is refused or fails.
    std::shared_ptr<RowStore> select(const QString &provider, const QString &commandText,
                                     const QList<Param> &params, Failure *failure);
    // SAS_ApplyUpdates: inserts the delta's rows in one transaction. False
    // and *failure when the request itself is refused; a row the database
    // refuses is an ApplyResult error (nothing stored).
    bool applyUpdates(const QString &provider, const RowStore &delta, ApplyResult *result, Failure *failure);

    // The report trigger: computes request id and writes its lines and
    // Filename in one transaction.
    TriggerResult runReport(qint64 id, QString *error);

    // The population, held in memory: loaded on first use (the service
    // loads it when it starts) and again when the stored one was replaced.
    std::shared_ptr<const Population> population(QString *error);

    static QString tableOfProvider(const QString &provider);

    // Returns once the write-ahead log copies asked for so far are done.
    void waitForCheckpoints() { m_checkpointer.waitUntilIdle(); }

    // Stops the provider reads in flight and refuses new ones until
    // resumeQueries(): the service is ending.
    void interruptQueries() { m_interrupted = true; }
    void resumeQueries() { m_interrupted = false; }

private:
    std::unique_ptr<Sqlite::Database> acquire(bool readOnly, QString *error);
    void release(std::unique_ptr<Sqlite::Database> db, bool readOnly);

    // A pooled connection for the length of one call.
    class Lease
    {
    public:
        Lease(KornstatStore &store, bool readOnly, QString *error)
            : m_store(store), m_readOnly(readOnly), m_db(store.acquire(readOnly, error))
        {}
        ~Lease()
        {
            if (m_db)
                m_store.release(std::move(m_db), m_readOnly);
        }
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;
        explicit operator bool() const { return m_db != nullptr; }
        Sqlite::Database &operator*() const { return *m_db; }
        Sqlite::Database *operator->() const { return m_db.get(); }

    private:
        KornstatStore &m_store;
        bool m_readOnly;
        std::unique_ptr<Sqlite::Database> m_db;
    };

    // A write transaction for the length of a scope: rolled back unless
    // commit() succeeded, so an early return or an exception leaves nothing
    // half-written.
    class Transaction
    {
    public:
        explicit Transaction(Sqlite::Database &db) : m_db(db) {}
        ~Transaction()
        {
            if (m_open)
                m_db.exec(QStringLiteral("ROLLBACK"), nullptr);
        }
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;

        // BEGIN IMMEDIATE: takes the write lock now rather than at the first write.
        bool begin(QString *error)
        {
            m_open = m_db.exec(QStringLiteral("BEGIN IMMEDIATE"), error);
            return m_open;
        }
        // Takes over a transaction begun by other means (a deferred BEGIN).
        void adopt() { m_open = true; }
        bool commit(QString *error)
        {
            if (!m_db.exec(QStringLiteral("COMMIT"), error))
                return false;
            m_open = false;
            return true;
        }

    private:
        Sqlite::Database &m_db;
        bool m_open = false;
    };

    Options m_options;
    QMutex m_poolMutex;
    std::vector<std::unique_ptr<Sqlite::Database>> m_readPool, m_writePool;
    std::atomic<bool> m_interrupted{false};
    QMutex m_populationMutex;
    std::shared_ptr<const Population> m_population;
    qint64 m_populationVersion = 0;
    // Last: it stops before the pooled connections whose commits call it close.
    WalCheckpointer m_checkpointer;
};
