/*
 * Keeps requests, report lines, population and results in one SQLite file and computes reports
 * from them. Methods that touch the database lease a connection from a read or a write pool and
 * give it back at the end of the scope; open() comes first, as it prepares the tables. runReport()
 * reads the request, its line definitions and the population, computes with no connection leased,
 * then writes the results and the request's state in one transaction. The population stays in
 * memory under its own mutex and is reloaded when its stored version changes.
 */
#include "KornstatStore.h"

#include "Clock.h"
#include "DemoReportLines.h"
#include "FieldDef.h"
#include "KornstatTables.h"
#include "SqliteDb.h"

#include <QMutexLocker>

#include <type_traits>

namespace {

// Counts idle connections in each pool, so up to 32 stay open in all. It does not limit how many
// are leased at once.
constexpr int kMaxPooledConnections = 16;

QHash<QString, QVariant> readRow(Sqlite::Statement &st)
{
    // The statement must stand on a row. Keyed by column name, so the reader does not depend on
    // column order; of two equal names the later one wins.
    QHash<QString, QVariant> row;
    for (int c = 0; c < st.columnCount(); ++c)
        row.insert(st.columnName(c), st.columnValue(c));
    return row;
}

// A missing value is NULL. Bound as they are: a report writes some two
// thousand of them.
template <typename T> void bindOptional(Sqlite::Statement &st, int index, const std::optional<T> &v)
{
    if (!v)
        st.bindNull(index);
    else if constexpr (std::is_floating_point_v<T>)
        st.bind(index, double(*v));
    else
        st.bind(index, qint64(*v));
}

} // namespace

// The checkpointer takes the file name from m_options, as the parameter has been moved from;
// m_options must be declared before it.
KornstatStore::KornstatStore(Options options)
    : m_options(std::move(options)), m_checkpointer(m_options.fileName)
{}

KornstatStore::~KornstatStore() = default;

std::unique_ptr<Sqlite::Database> KornstatStore::acquire(bool readOnly, QString *error)
{
    {
        // The lock covers only the pool itself. Opening a file happens outside it, so a slow open
        // does not hold up threads that take or return other connections.
        QMutexLocker lock(&m_poolMutex);
        auto &pool = readOnly ? m_readPool : m_writePool;
        if (!pool.empty()) {
            auto db = std::move(pool.back());
            pool.pop_back();
            return db;
        }
    }
    auto db = std::make_unique<Sqlite::Database>();
    if (!db->open(m_options.fileName,
                  readOnly ? Sqlite::Database::Mode::ReadOnly : Sqlite::Database::Mode::ReadWrite, error))
        return nullptr;
    // Reads go through a connection that cannot write, whatever the
    // statement says; the providers' authorizer is the second fence.
    if (readOnly && !db->exec(QStringLiteral("PRAGMA query_only = ON"), error))
        return nullptr;
    // In WAL mode NORMAL still survives a crash of the service; only a power
    // loss may drop the last commits, which the client then simply repeats.
    if (!readOnly && !db->exec(QStringLiteral("PRAGMA synchronous = NORMAL"), error))
        return nullptr;
    // The commit that fills the log would otherwise copy it into the
    // database (and flush both) while its request waits.
    if (!readOnly)
        db->setWalCommitHook([this](int pages) {
            // Runs as part of the commit, so it only asks for a checkpoint. With a setting of
            // 1000, a commit that leaves 999 pages in the log asks for nothing and one that leaves
            // 1000 does.
            if (pages >= m_options.walCheckpointPages)
                m_checkpointer.request();
        });
    return db;
}

// readOnly must be the value given to acquire(); otherwise a connection that cannot write would be
// handed to a writer.
void KornstatStore::release(std::unique_ptr<Sqlite::Database> db, bool readOnly)
{
    // Both belong to the work just finished and would otherwise apply to the next user of the
    // connection.
    db->setAuthorizer({});
    db->setStopCheck({});
    QMutexLocker lock(&m_poolMutex);
    auto &pool = readOnly ? m_readPool : m_writePool;
    // When the pool is full the connection is not stored and closes as db goes out of scope, after
    // the lock has been released.
    if (int(pool.size()) < kMaxPooledConnections)
        pool.push_back(std::move(db));
}

bool KornstatStore::open(QString *error)
{
    Lease db(*this, false, error);
    if (!db)
        return false;
    // WAL lets the providers read while a report is being written.
    if (!db->exec(QStringLiteral("PRAGMA journal_mode = WAL"), error))
        return false;
    // These run at every open, so each statement must accept a database that already has its
    // table.
    for (const QString &sql : KornstatTables::schemaStatements())
        if (!db->exec(sql, error))
            return false;
    // A store written before the livestock attributes were kept gets them
    // with their defaults; its next population fills them.
    static const char *const livestockColumns[][2] = {{"ContractCode", "INTEGER NOT NULL DEFAULT -1"},
                                                      {"GenderType", "INTEGER NOT NULL DEFAULT -1"},
                                                      {"Shared", "INTEGER NOT NULL DEFAULT 0"},
                                                      {"SizeGroup", "INTEGER NOT NULL DEFAULT 0"},
                                                      {"WeightPerHead", "REAL"}};
    // In SQLite a NOT NULL column can be added to an existing table only with a default that is
    // not NULL; WeightPerHead has none and starts as NULL.
    for (const auto &column : livestockColumns) {
        const QString name = QString::fromLatin1(column[0]);
        // Probes for the column: LIMIT 0 reads no row, and the statement fails if the name is
        // unknown. That failure is expected, hence no error pointer. Once the column exists, later
        // opens skip the ALTER.
        if (!db->exec(QStringLiteral("SELECT %1 FROM SvcEnterprises LIMIT 0").arg(name), nullptr) &&
            !db->exec(QStringLiteral("ALTER TABLE SvcEnterprises ADD COLUMN %1 %2")
                          .arg(name, QString::fromLatin1(column[1])),
                      error))
            return false;
    }
    return true;
}

// Two providers share the request table. An unknown provider gives an empty string, which callers
// must check for.
QString KornstatStore::tableOfProvider(const QString &provider)
{
    if (provider == QLatin1String(KornstatTables::kProviderMatchingOptions) ||
        provider == QLatin1String(KornstatTables::kProviderMyOptions))
        return QString::fromLatin1(KornstatTables::kUserQuery);
    if (provider == QLatin1String(KornstatTables::kProviderPercentileResults))
        return QString::fromLatin1(KornstatTables::kResults);
    return {};
}

bool KornstatStore::saveReportLines(const QList<DemoData::ReportDef> &reports, QString *error)
{
    Lease db(*this, false, error);
    if (!db)
        return false;
    // Deleting and inserting are one transaction, so readers see the old set of lines or the new
    // one, not a mixture.
    Transaction transaction(*db);
    if (!transaction.begin(error))
        return false;
    Sqlite::Statement ins;
    // With no reports the loops do nothing and the commit leaves the table empty.
    bool ok = db->exec(QStringLiteral("DELETE FROM SvcReportLines"), error) &&
              ins.prepare(
                  *db,
                  QStringLiteral("INSERT INTO SvcReportLines (Enterprise, ReportCode, LineNumber, LineTitle, "
                                 "LineVariableCode, SectionNumber, DecimalPoints, SortAscending) VALUES "
                                 "(?, ?, ?, ?, ?, ?, ?, ?)"),
                  error);
    for (const DemoData::ReportDef &r : reports) {
        for (const DemoData::ReportLineDef &l : r.lines) {
            // Leaves only the inner loop; with ok still false, the remaining reports insert
            // nothing either.
            if (!ok)
                break;
            ins.bind(1, qint64(r.enterprise));
            ins.bind(2, qint64(r.reportCode));
            ins.bind(3, qint64(l.lineNumber));
            ins.bind(4, l.description);
            ins.bind(5, qint64(l.variableCode));
            ins.bind(6, qint64(l.sectionNumber));
            ins.bind(7, qint64(l.decimals));
            ins.bind(8, qint64(l.sortAscending ? 1 : 0));
            bool done = false;
            // An INSERT yields no row, so success shows in done, not in what step() returns.
            ins.step(&done);
            if (!done && error)
                *error = ins.error();
            // The statement must be reset before the next line can be bound to it.
            ok = done && ins.reset();
        }
    }
    return ok && transaction.commit(error);
}

bool KornstatStore::savePopulation(const Population &population, QString *error)
{
    Lease db(*this, false, error);
    if (!db || !population.save(*db, error))
        return false;
    // Taken after the save, so callers of population() are not held up by the writing. If one of
    // them has loaded the new population in between, dropping it only costs another load.
    QMutexLocker lock(&m_populationMutex);
    // Reports that already hold the old population keep it through their shared pointer.
    m_population.reset();
    return true;
}

QList<ReportLineSpec> KornstatStore::reportLines(int enterprise, int reportCode, QString *error)
{
    QList<ReportLineSpec> lines;
    Lease db(*this, true, error);
    if (!db)
        return lines;
    // Prepared once for a connection and found again on its next use, so repeated reports skip the
    // parsing of the SQL.
    Sqlite::CachedStatement cached(
        *db,
        QStringLiteral("SELECT LineNumber, LineTitle, LineVariableCode, SectionNumber, DecimalPoints, "
                       "SortAscending FROM SvcReportLines WHERE Enterprise = ? AND ReportCode = ? "
                       "ORDER BY LineNumber"),
        error);
    if (!cached)
        return lines;
    Sqlite::Statement &st = *cached;
    st.bind(1, qint64(enterprise));
    st.bind(2, qint64(reportCode));
    while (st.step()) {
        ReportLineSpec l;
        l.lineNumber = int(st.columnInt(0));
        l.title = st.columnText(1);
        l.variableCode = int(st.columnInt(2));
        l.sectionNumber = int(st.columnInt(3));
        l.decimals = int(st.columnInt(4));
        l.sortAscending = st.columnInt(5) != 0;
        lines.append(l);
    }
    return lines;
}

std::shared_ptr<const Population> KornstatStore::population(QString *error)
{
    // Held while loading: callers that arrive meanwhile wait and then find the loaded population
    // instead of loading it again.
    QMutexLocker lock(&m_populationMutex);
    Lease db(*this, true, error);
    if (!db)
        return nullptr;
    // False means that the statement could not be prepared. A table without the row counts as
    // version 0.
    const auto storedVersion = [&db, error](qint64 *version) {
        Sqlite::CachedStatement st(
            *db, QStringLiteral("SELECT Version FROM SvcPopulationVersion WHERE Id = 1"), error);
        if (!st)
            return false;
        *version = st->step() ? st->columnInt(0) : 0;
        return true;
    };
    // Nearly every call finds the population it holds still current: one
    // read of the version says so, with no transaction around it.
    qint64 version = 0;
    if (m_population) {
        if (!storedVersion(&version))
            return nullptr;
        // Holding version 7 and reading 7 returns the population in memory; reading 8 goes on to
        // load.
        if (version == m_populationVersion)
            return m_population;
    }
    // One read transaction: the version and the rows are of the same moment.
    Transaction snapshot(*db);
    // A plain BEGIN in SQLite takes its snapshot at the first read, which is the version query
    // below. adopt() then puts the open transaction in the charge of snapshot.
    if (!db->exec(QStringLiteral("BEGIN"), error))
        return nullptr;
    snapshot.adopt();
    // Read again inside the transaction, as another process may have replaced the population since
    // the first look.
    if (!storedVersion(&version))
        return nullptr;
    // Kept in memory until the stored population is replaced, here or by
    // another process.
    if (m_population && version == m_populationVersion)
        return m_population;
    // Filled apart from the member, so a failed load leaves the population in memory and its
    // version as they were.
    auto p = std::make_shared<Population>();
    if (!p->load(*db, error))
        return nullptr;
    m_population = p;
    // Must be set together with m_population; a version that does not belong to it would make
    // later calls return stale rows or reload for nothing.
    m_populationVersion = version;
    return m_population;
}

KornstatStore::TriggerResult KornstatStore::runReport(qint64 id, QString *error)
{
    // Taken before the request is read, so the stored time span includes reading and computing.
    const QDateTime started = Clock::current().now();
    QHash<QString, QVariant> request;
    {
        // The block gives the connection back before the report is computed and before the calls
        // below lease their own.
        Lease db(*this, true, error);
        if (!db)
            return TriggerResult::Failed;
        Sqlite::CachedStatement st(*db, QStringLiteral("SELECT * FROM KornstatUserQuery WHERE Id = ?"),
                                   error);
        if (!st)
            return TriggerResult::Failed;
        st->bind(1, id);
        if (!st->step())
            return TriggerResult::NotFound;
        // Copied out because the statement and its connection are gone after this block.
        request = readRow(*st);
    }
    const RequestFilter filter = RequestFilter::fromRow(request);
    // The request's own report type applies only to other enterprises: crop has one fixed report,
    // and for livestock the filter derives the code.
    int reportCode = filter.reportType();
    if (filter.enterprise() == DemoData::kEnterpriseCrop)
        reportCode = DemoData::kCropReportCode;
    else if (filter.enterprise() == DemoData::kEnterpriseLivestock)
        reportCode = filter.livestockReportCode();
    const QList<ReportLineSpec> specs = reportLines(filter.enterprise(), reportCode, error);
    const std::shared_ptr<const Population> pop = population(error);
    if (!pop)
        return TriggerResult::Failed;
    // A report without line definitions is still answered: one no-data line is stored and the
    // request is marked complete with PossibleError 1.
    const bool unknownReport = specs.isEmpty();
    const QList<ResultLine> lines =
        unknownReport ? QList<ResultLine>{ReportComputation::noDataLine()}
                      : ReportComputation::computeReport(filter, specs, *pop, m_options.minGroup);

    // Leased only after the computing, so the write transaction lasts no longer than the writes
    // and holds up other writers less.
    Lease db(*this, false, error);
    if (!db)
        return TriggerResult::Failed;
    Transaction transaction(*db);
    if (!transaction.begin(error))
        return TriggerResult::Failed;
    // Built once, on the first report. The columns follow the order of resultFields() without the
    // key fields, and the values below are bound by position, so a change in one must be matched
    // in the other.
    static const QString insertLine = [] {
        QStringList cols, marks;
        for (const FieldDef &f : KornstatTables::resultFields()) {
            if (f.inKey)
                continue;
            cols << f.name;
            marks << QStringLiteral("?");
        }
        return QStringLiteral("INSERT INTO ThermoChartResults (%1) VALUES (%2)")
            .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }();
    Sqlite::CachedStatement deleteLines(
        *db, QStringLiteral("DELETE FROM ThermoChartResults WHERE ReportID = ?"), error);
    Sqlite::CachedStatement insertLines(*db, insertLine, error);
    Sqlite::CachedStatement updateRequest(
        *db,
        QStringLiteral("UPDATE KornstatUserQuery SET StartTime = ?, DoneTime = ?, RunComplete = 1, "
                       "PossibleError = ?, Filename = ? WHERE Id = ?"),
        error);
    if (!deleteLines || !insertLines || !updateRequest)
        return TriggerResult::Failed;
    Sqlite::Statement &del = *deleteLines, &ins = *insertLines, &upd = *updateRequest;
    bool done = false;
    // Running the same request again replaces its lines rather than adding a second set.
    del.bind(1, id);
    del.step(&done);
    if (!done)
        return TriggerResult::Failed;
    for (const ResultLine &l : lines) {
        // Counts through the placeholders: ten values come first, so the first decile value is
        // bound at 11.
        int c = 1;
        ins.bind(c++, id);
        ins.bind(c++, qint64(l.lineNumber));
        ins.bind(c++, l.title);
        bindOptional(ins, c++, l.variableCode);
        bindOptional(ins, c++, l.sectionNumber);
        bindOptional(ins, c++, l.decimals);
        ins.bindNull(c++); // FarmValue: the client's
        ins.bindNull(c++); // FarmDecile: the client's
        bindOptional(ins, c++, l.groupValue);
        bindOptional(ins, c++, l.groupCount);
        // The three lists follow one another, each filling as many columns as it has elements;
        // their lengths must add up to the columns that remain. Missing values are bound as NULL
        // and keep their place.
        for (const auto *values : {&l.decileValue, &l.leftValue, &l.rightValue})
            for (const std::optional<double> &v : *values)
                bindOptional(ins, c++, v);
        ins.step(&done);
        if (!done) {
            if (error)
                *error = ins.error();
            return TriggerResult::Failed;
        }
        ins.reset();
    }
    // Taken before the commit, because it is stored in the same transaction.
    const QDateTime finished = Clock::current().now();
    upd.bind(1, FieldTypes::isoDateTimeText(started));
    upd.bind(2, FieldTypes::isoDateTimeText(finished));
    // For request 12 a known report stores 0 and "12.pdf", an unknown one 1 and NULL.
    upd.bind(3, qint64(unknownReport ? 1 : 0));
    // A request whose report is unknown is never a finished match.
    upd.bind(4, unknownReport ? QVariant() : QVariant(QStringLiteral("%1.pdf").arg(id)));
    upd.bind(5, id);
    upd.step(&done);
    // The lines and the completed state become visible together, so a client that sees this run as
    // complete finds all of its lines.
    if (!done || !transaction.commit(error))
        return TriggerResult::Failed;
    return TriggerResult::Done;
}
