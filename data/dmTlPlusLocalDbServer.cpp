/*
 * Serves a local SQLite file of file actions and brings its schema up to the version the master
 * lists ask for. The constructor makes the providers over the module's connection, OpenConnection
 * then opens the file for writing, and CheckAndUpdateFileVersion must come after that because it
 * answers false while nothing is connected. The upgrade reads the recorded version, fetches
 * scripts through a TlPlusUpgradeSource and hands them step by step to runStep, which commits each
 * step separately. The Version table is the shared record of progress: it is written by each step
 * and read again at the end.
 */
#include "dmTlPlusLocalDbServer.h"

#include "ClientDataSet.h"
#include "CrashReporter.h"
#include "DataProvider.h"
#include "DbConnection.h"
#include "DelphiFormat.h"
#include "KornstatText.h"
#include "Messenger.h"
#include "ZephKeyUtils.h"
#include "dmMSTFileClient.h"
#include "schema/TlPlusSchema.h"

#include <QSqlQuery>

namespace {

// The script kind of the local file database in the master lists.
constexpr int LocalDbScriptType = 3;

} // namespace

// The target version is read here, once, while the scripts are read only when fetchScripts is
// called. The target stays unset when MasterDB is null, its list is not active or the column is
// absent.
TlPlusUpgradeSource TlPlusUpgradeSource::fromMasterLists(TdmMSTFileClient *MasterDB)
{
    TlPlusUpgradeSource source;
    if (MasterDB && MasterDB->cdsTlMasterLists && MasterDB->cdsTlMasterLists->isActive()) {
        const Field field = MasterDB->cdsTlMasterLists->findField(QStringLiteral("VersionTlPlusLocalDb"));
        if (field.isValid())
            source.targetVersion = field.asInteger();
    }
    // The function keeps the plain MasterDB pointer, so the source must not be used after that
    // client is gone. A null client or a failed request answers false, which the upgrade reports
    // as scripts it cannot read.
    source.fetchScripts = [MasterDB](int begin, int end, std::vector<TlPlusUpdateScript> *scripts) {
        if (!MasterDB || !MasterDB->GetUpdateScripts(LocalDbScriptType, begin, end))
            return false;
        ClientDataSet *rows = MasterDB->cdsUpdateScripts;
        if (!rows || !rows->isActive())
            return false;
        // The rows are appended in dataset order, and that order matters: the upgrade groups
        // neighbouring rows and never sorts them.
        for (rows->first(); !rows->eof(); rows->next()) {
            scripts->push_back({rows->fieldByName(QStringLiteral("VersionBegin")).asInteger(),
                                rows->fieldByName(QStringLiteral("VersionEnd")).asInteger(),
                                rows->fieldByName(QStringLiteral("Script")).asString()});
        }
        return true;
    };
    return source;
}

TdmTlPlusLocalDbServer::TdmTlPlusLocalDbServer()
{
    createProviders();
}

bool TdmTlPlusLocalDbServer::createLocalDbFile(const QString &sFileName, QString *error)
{
    return TlSchemaDdl::createFile(sFileName, TlPlusSchema::createStatements(), error);
}

void TdmTlPlusLocalDbServer::createProviders()
{
    const auto &conn = fileConnection();
    // Each provider gets its name, query and table here. The helper refers to the connection by
    // reference, which is fine as long as it is only called inside createProviders.
    const auto make = [&conn](const QString &name, const QString &sql, const QString &table) {
        auto p = std::make_shared<DataProvider>(conn, sql, table);
        p->setName(name);
        return p;
    };
    auto main =
        make(QStringLiteral("dspTlFileActionPlus"),
             QStringLiteral("select * from TlFileActionPlus where CreditAnalysisId = :CreditAnalysisId"),
             QStringLiteral("TlFileActionPlus"));
    // These tables all hang on a file action, so one query shape serves them. The parameter has
    // the name of the link column, which the master row supplies: LocalBorrower gives "select *
    // from LocalBorrower where TlFileActionId = :TlFileActionId".
    const auto byAction = [&make](const char *table, const char *field) {
        return make(QLatin1String(field),
                    QStringLiteral("select * from %1 where TlFileActionId = :TlFileActionId")
                        .arg(QLatin1String(table)),
                    QLatin1String(table));
    };
    auto borrower = byAction("LocalBorrower", "sdsLocalBorrower");
    borrower->addDetail(
        QStringLiteral("sdsLocalLocation"),
        make(QStringLiteral("sdsLocalLocation"),
             QStringLiteral("select * from LocalLocation where LocalBorrowerId = :LocalBorrowerId"),
             QStringLiteral("LocalLocation")));
    auto organization = byAction("LocalOrganization", "sdsLocalOrganization");
    organization->addDetail(
        QStringLiteral("sdsLocalDocumentTypeLookup"),
        make(QStringLiteral("sdsLocalDocumentTypeLookup"),
             QStringLiteral(
                 "select * from LocalDocumentTypeLookup where LocalOrganizationId = :LocalOrganizationId"),
             QStringLiteral("LocalDocumentTypeLookup")));
    auto versions =
        make(QStringLiteral("sdsFileVersions"),
             QStringLiteral("select * from FileVersions where CreditAnalysisId = :CreditAnalysisId"),
             QStringLiteral("FileVersions"));
    versions->addDetail(
        QStringLiteral("sdsFileContents"),
        make(QStringLiteral("sdsFileContents"),
             QStringLiteral("select * from FileContents where FileVersionsId = :FileVersionsId"),
             QStringLiteral("FileContents")));
    // The deepest branch runs from the file action to CreditAnalysis, then FileVersions, then
    // FileContents. Each level is linked by the key of the level above it, so a detail must hang
    // under the provider whose rows have that column.
    auto analysis = byAction("CreditAnalysis", "sdsCreditAnalysis");
    analysis->addDetail(QStringLiteral("sdsFileVersions"), versions);
    main->addDetail(QStringLiteral("sdsLocalPermissions"),
                    byAction("LocalPermissions", "sdsLocalPermissions"));
    main->addDetail(QStringLiteral("sdsLocalBorrower"), borrower);
    main->addDetail(QStringLiteral("sdsLocalTlUser"), byAction("LocalTlUser", "sdsLocalTlUser"));
    main->addDetail(QStringLiteral("sdsCreditAnalysis"), analysis);
    main->addDetail(QStringLiteral("sdsLocalOrganization"), organization);
    addProvider(QStringLiteral("dspTlFileActionPlus"), main);
    addProvider(QStringLiteral("dspGeneric1"), make(QStringLiteral("dspGeneric1"), QString(), QString()));
    addProvider(QStringLiteral("dspGeneric2"), make(QStringLiteral("dspGeneric2"), QString(), QString()));
    // Descending order puts the highest version in the first row, the same value
    // currentFileVersion gets with MAX.
    addProvider(QStringLiteral("dspVersion"),
                make(QStringLiteral("dspVersion"),
                     QStringLiteral("select * from Version order by CurrentVersion Desc"),
                     QStringLiteral("Version")));
}

bool TdmTlPlusLocalDbServer::OpenConnection(const QString &sFileName, const QString &ProviderName)
{
    if (!openFile(sFileName, ProviderName, DbConnection::OpenMode::ReadWrite))
        return false;
    // A file-action row takes its local records with it when it goes.
    fileConnection()->execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    // SQLite keeps this setting and foreign_keys per connection, not in the file, so both are set
    // again after each open. A statement that meets another program's lock now waits up to 3000 ms
    // before it fails.
    fileConnection()->execute(QStringLiteral("PRAGMA busy_timeout = 3000"));
    return true;
}

int TdmTlPlusLocalDbServer::currentFileVersion()
{
    if (!Connected())
        return -1;
    QSqlQuery query(fileConnection()->database());
    if (!query.exec(QStringLiteral("SELECT MAX(CurrentVersion) FROM Version")) || !query.next())
        return -1;
    // MAX over an empty table still gives one row, holding null. So a Version table without rows
    // passes the check above and becomes -1 through the null test below.
    const QVariant v = query.value(0);
    query.finish();
    return v.isNull() ? -1 : v.toInt();
}

void TdmTlPlusLocalDbServer::warnUnableToUpdate(int versionBegin, int versionEnd)
{
    Messenger::current().warning(dformat(
        KornstatText::tr(
            "Unable to update this file from version %0:d to %1:d. Please contact technical support."),
        {versionBegin, versionEnd}));
}

bool TdmTlPlusLocalDbServer::runStep(const std::vector<TlPlusUpdateScript> &step, int versionEnd)
{
    DbConnection &conn = *fileConnection();
    // SQLite rolls back table changes as well as row changes, so one transaction can cover all of
    // a step's scripts and its new version number.
    if (!conn.beginTransaction())
        return false;
    bool ok = true;
    for (const TlPlusUpdateScript &s : step) {
        // Only a negative result is a failure. Zero is normal for statements that touch no rows,
        // such as those that create a table.
        if (conn.execute(s.script) < 0) {
            ok = false;
            break;
        }
    }
    // The version is written in the same transaction as the scripts, so the file cannot record a
    // version whose scripts were undone. There is no where clause: every Version row gets the new
    // number, and MAX then returns it.
    if (ok)
        ok = conn.execute(QStringLiteral("update Version set CurrentVersion = :v"),
                          {{QStringLiteral("v"), versionEnd}}) >= 0;
    // The message is saved before the rollback, which could replace it, and is put back afterwards
    // so that the caller can report it.
    const QString error = conn.lastError();
    if (ok)
        ok = conn.commit();
    if (!ok) {
        conn.rollback();
        conn.setLastError(error);
    }
    // The scripts may have added or altered tables, so what the connection remembers of the schema
    // is dropped, whether the step succeeded or not.
    conn.clearSchemaCache();
    return ok;
}

bool TdmTlPlusLocalDbServer::CheckAndUpdateFileVersion(TdmMSTFileClient *MasterDB)
{
    return CheckAndUpdateFileVersion(TlPlusUpgradeSource::fromMasterLists(MasterDB));
}

bool TdmTlPlusLocalDbServer::CheckAndUpdateFileVersion(const TlPlusUpgradeSource &source)
{
    if (!Connected())
        return false;
    DbConnection &conn = *fileConnection();
    if (!conn.hasTable(QStringLiteral("Version"))) {
        CrashReporter::instance().notifyException(
            KornstatText::tr("The TlPlus.SET file has no version table: %1").arg(conn.fileName()),
            QStringLiteral("CheckAndUpdateFileVersion"));
        return false;
    }
    // Master lists without the column ask for version 0.
    const int versionEnd = source.targetVersion.value_or(0);
    // A value of -1 sends the file down the new-file path below. The Version table is known to
    // exist by now, so an empty table is the usual reason for it.
    const int versionBegin = currentFileVersion();
    if (versionBegin < 0) {
        // A new file is made with the current tables, so it starts at the
        // version the master lists ask for and needs no scripts.
        const int made = conn.execute(
            QStringLiteral("insert into Version (Version_Guid, CurrentVersion, DateCreated, ChangesMade) "
                           "values (:g, :v, :d, :c)"),
            {{QStringLiteral("g"), CreateTimeGuid()},
             {QStringLiteral("v"), versionEnd},
             {QStringLiteral("d"), SqlBinding::storedValue(NowUTC())},
             {QStringLiteral("c"), QStringLiteral("New File, should be up to date")}});
        if (made < 0) {
            CrashReporter::instance().notifyException(conn.lastError(),
                                                      QStringLiteral("CheckAndUpdateFileVersion"));
            return false;
        }
        return true;
    }
    if (versionEnd == versionBegin)
        return true;
    // A missing target counts as 0, so a file at version 2 is also refused here when the master
    // lists have no version column.
    if (versionEnd < versionBegin) {
        Messenger::current().warning(
            KornstatText::tr("The TlPlus.SET file is newer than expected. Unable to open this file."));
        return false;
    }
    std::vector<TlPlusUpdateScript> scripts;
    // An unset function is treated like a failed read. A read that succeeds with no rows goes on,
    // runs nothing and is caught by the version check at the end.
    if (!source.fetchScripts || !source.fetchScripts(versionBegin, versionEnd, &scripts)) {
        warnUnableToUpdate(versionBegin, versionEnd);
        return false;
    }
    // Consecutive rows of the same step run together, then the version row
    // moves once: a step is applied whole or not at all.
    int current = versionBegin;
    for (size_t i = 0; i < scripts.size();) {
        size_t j = i;
        std::vector<TlPlusUpdateScript> step;
        // Only neighbouring rows with the same begin and end form a step. The same pair appearing
        // again further down would be a separate group.
        while (j < scripts.size() && scripts[j].versionBegin == scripts[i].versionBegin &&
               scripts[j].versionEnd == scripts[i].versionEnd)
            step.push_back(scripts[j++]);
        // With the file at 3 and rows 3 to 4, 3 to 4, 4 to 5, the first two run as one step and
        // current becomes 4, then the last row takes it to 5. A later row 3 to 5 would be skipped
        // because it does not begin at 5, and a row that does not raise the version is skipped
        // too.
        if (scripts[i].versionBegin == current && scripts[i].versionEnd > current) {
            if (!runStep(step, scripts[i].versionEnd)) {
                CrashReporter::instance().notifyException(
                    KornstatText::tr("Updating TlPlus.SET from version %1 to %2 failed: %3")
                        .arg(current)
                        .arg(scripts[i].versionEnd)
                        .arg(conn.lastError()),
                    QStringLiteral("CheckAndUpdateFileVersion"));
                // Steps committed earlier stay in the file, so the next call starts from the
                // version they reached.
                return false;
            }
            current = scripts[i].versionEnd;
        }
        i = j;
    }
    // Missing steps must not pass for an upgraded file.
    if (currentFileVersion() != versionEnd) {
        // If the target is 5 but the rows end at 4, the file stays at 4 and the warning names the
        // range first asked for, such as 3 to 5.
        warnUnableToUpdate(versionBegin, versionEnd);
        return false;
    }
    return true;
}
