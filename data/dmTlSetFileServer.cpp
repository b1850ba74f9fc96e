/*
 * Serves the setup database: it makes its providers from the tables in TlSetFileQueries and
 * manages a lock that programs share through the TlGeneral table. The providers are built in the
 * constructor, before OpenConnection opens a file. The lock is ordinary data, an owner text and a
 * machine number, so it outlasts the connection and holds only among programs that ask for it.
 * Locking and unlocking pass the owner through lockOwnerText, and a release works only with the
 * same text and number as the claim.
 */
#include "dmTlSetFileServer.h"

#include "Clock.h"
#include "DataProvider.h"
#include "DbConnection.h"
#include "dmTlSetFileQueries.h"

#include <QHash>
#include <QSqlQuery>

#include <chrono>

using namespace TlSetFileQueries;

namespace {

// How often a lock statement runs while it changes no row, and the pause
// between runs: another program may be releasing the lock meanwhile.
constexpr int LockAttempts = 6;
constexpr std::chrono::milliseconds LockRetryPause{500};

// Providers whose updates find rows by every original value rather than by key.
bool findsRowsByAllValues(const QString &provider)
{
    return provider.compare(u"dspFileType", Qt::CaseInsensitive) == 0 ||
           provider.compare(u"dspLvstAnOtherInput", Qt::CaseInsensitive) == 0 ||
           provider.compare(u"dspLvstAnOtherOutput", Qt::CaseInsensitive) == 0;
}

} // namespace

TdmTlSetFileServer::TdmTlSetFileServer()
{
    createProviders();
}

void TdmTlSetFileServer::createProviders()
{
    const auto &conn = fileConnection();
    for (const Query &q : queries()) {
        const QString name = providerFor(QLatin1String(q.dataSet));
        auto provider = std::make_shared<DataProvider>(conn, selectText(q.table, q.where, q.order),
                                                       QLatin1String(q.table));
        provider->setName(name);
        if (findsRowsByAllValues(name))
            provider->setUpdateMode(DataProvider::UpdateMode::WhereAll);
        // The password is part of the general row's key: a new password is
        // stored only over the one it was read with.
        if (name == u"dspTlGeneral")
            provider->setKeyFields({QStringLiteral("TlGeneral_GUID"), QStringLiteral("Password")});
        addProvider(name, provider);
    }
    // Details can be masters of other details, so all of them are created first and linked in a
    // second pass. Linking in one pass would depend on the order of the list.
    QHash<QString, std::shared_ptr<DataProvider>> nested;
    for (const Detail &d : details()) {
        auto provider = std::make_shared<DataProvider>(conn, selectText(d), QLatin1String(d.table));
        provider->setName(QLatin1String(d.field));
        nested.insert(QString::fromLatin1(d.field).toLower(), provider);
    }
    for (const Detail &d : details()) {
        const QString master = QLatin1String(d.masterProvider);
        // Top-level masters were added by the first loop and are found by provider name; the
        // others come from the lower-case map. A master found in neither place leaves its detail
        // unattached.
        std::shared_ptr<DataProvider> parent =
            master.startsWith(u"dsp") ? provider(master) : nested.value(master.toLower());
        if (parent)
            parent->addDetail(QLatin1String(d.field), nested.value(QString::fromLatin1(d.field).toLower()));
    }
    auto generic = std::make_shared<DataProvider>(conn);
    generic->setName(QStringLiteral("dspGeneric"));
    generic->setUpdateMode(DataProvider::UpdateMode::WhereAll);
    addProvider(QStringLiteral("dspGeneric"), generic);
}

bool TdmTlSetFileServer::OpenConnection(const QString &sFileName, const QString &ProviderName, bool bReadOnly)
{
    if (!openFile(sFileName, ProviderName,
                  bReadOnly ? DbConnection::OpenMode::ReadOnly : DbConnection::OpenMode::ReadWrite))
        return false;
    // A lock claim by another program holds the file for a moment: wait for
    // it rather than failing at once.
    fileConnection()->execute(QStringLiteral("PRAGMA busy_timeout = 3000"));
    return true;
}

int TdmTlSetFileServer::runLockStatement(const QString &sql, const QString &desc, int machineId)
{
    const ParamList params{{QStringLiteral("Desc"), desc},
                           {QStringLiteral("Mid"), machineId},
                           {QStringLiteral("Desc2"), desc},
                           {QStringLiteral("Mid2"), machineId}};
    int affected = 0;
    // Six runs have five pauses between them, so a statement that keeps matching no row gives up
    // after about 2.5 seconds of waiting.
    for (int attempt = 0; attempt < LockAttempts; ++attempt) {
        if (attempt > 0)
            Clock::current().sleep(LockRetryPause);
        affected = fileConnection()->execute(sql, params);
        // A negative result also ends the loop: only "no row changed" is worth another try, not an
        // error.
        if (affected != 0)
            break;
    }
    return affected;
}

int TdmTlSetFileServer::LockSetupDB(const QString &InUseByDesc, int InUseByMachineID)
{
    // Claiming writes to the file, so a connection opened read-only answers -1 like a missing one,
    // without trying.
    if (!Connected() || fileConnection()->isReadOnly())
        return -1;
    const QString desc = lockOwnerText(InUseByDesc);
    // One conditional statement each: of two programs claiming a free lock
    // at once, only one finds the row still free.
    const int claimed =
        runLockStatement(QStringLiteral("UPDATE TlGeneral SET InUseByDesc = :Desc, InUseByMachineID = :Mid "
                                        "WHERE (InUseByDesc = '') OR (InUseByDesc IS NULL)"),
                         desc, InUseByMachineID);
    if (claimed < 0)
        return -1;
    if (claimed > 0)
        return 0;
    // Nothing was free, so see whether this caller is the owner already. SQLite counts a row as
    // changed even when it is set to the values it has, so a match gives a positive count.
    const int renewed =
        runLockStatement(QStringLiteral("UPDATE TlGeneral SET InUseByDesc = :Desc, InUseByMachineID = :Mid "
                                        "WHERE InUseByDesc = :Desc2 AND InUseByMachineID = :Mid2"),
                         desc, InUseByMachineID);
    if (renewed < 0)
        return -1;
    // The answers are 0 for a lock newly taken, 1 for one this caller already held, 2 for one held
    // by somebody else and -1 for an error.
    return renewed > 0 ? 1 : 2;
}

bool TdmTlSetFileServer::UnlockSetupDB(const QString &InUseByDesc, int InUseByMachineID)
{
    if (!Connected())
        return false;
    // The owner is part of the condition, so a program cannot release another's lock by this call.
    // It runs once, without retries, and a lock that is not the caller's gives false.
    const int released = fileConnection()->execute(
        QStringLiteral("UPDATE TlGeneral SET InUseByDesc = '', InUseByMachineID = 0 "
                       "WHERE InUseByDesc = :Desc AND InUseByMachineID = :Mid"),
        {{QStringLiteral("Desc"), lockOwnerText(InUseByDesc)}, {QStringLiteral("Mid"), InUseByMachineID}});
    return released > 0;
}

// Clears the lock whoever holds it, unlike UnlockSetupDB, and reports no result.
void TdmTlSetFileServer::forceUnlockSetupDb()
{
    if (Connected())
        fileConnection()->execute(
            QStringLiteral("UPDATE TlGeneral SET InUseByDesc = '', InUseByMachineID = 0"));
}

// Every doubtful case counts as locked: no connection, a failed query or no matching row. Only a
// row with a blank owner and machine number 0 counts as free.
bool TdmTlSetFileServer::SetupDBIsLocked()
{
    if (!Connected())
        return true;
    QSqlQuery query(fileConnection()->database());
    if (!query.exec(
            QStringLiteral("SELECT InUseByDesc, InUseByMachineID FROM TlGeneral "
                           "WHERE ((InUseByDesc = '') OR (InUseByDesc IS NULL)) AND (InUseByMachineID = 0)")))
        return true;
    const bool freeRow = query.next();
    // An unfinished statement would keep other programs from writing.
    query.finish();
    return !freeRow;
}

void registerTlSetFileServer(ServerModuleRegistry &registry)
{
    registry.registerModule(QStringLiteral("IdmTlSetFileServer"),
                            [] { return std::make_shared<TdmTlSetFileServer>(); });
}
