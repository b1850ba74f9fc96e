/*
 * Builds the program's settings, control ticket and three in-process server/client pairs, and
 * decides in which order the shared databases come into use. The constructor only creates and
 * connects these objects; Initialize then loads the settings, reads the ticket if one is due,
 * checks the required files and opens the master lists. The setup and local databases are opened
 * later by their own calls, which take the provider from the settings. A server does the
 * connecting, and its client loads the data through it.
 */
#include "TlGlobal.h"

#include "BrowserSession.h"
#include "ClientDataSet.h"
#include "CrashReporter.h"
#include "DbConnection.h"
#include "DelphiFormat.h"
#include "KornstatText.h"
#include "Messenger.h"
#include "Paths.h"
#include "TlProgramSettings.h"
#include "TlplusControlTicketInfo.h"
#include "TraceLog.h"
#include "ZephCrashUtils.h"
#include "ZephShellUtils.h"
#include "dmMSTFileClient.h"
#include "dmTlMSTFileServer.h"
#include "dmTlPlusLocalDbClient.h"
#include "dmTlPlusLocalDbServer.h"
#include "dmTlSetFileClient.h"
#include "dmTlSetFileServer.h"

#include <QDir>
#include <QFileInfo>

TTlProgramVars *TlProgramVars = nullptr;

namespace {

const QString MasterListsFile = QStringLiteral("TlLists.MST");
const QString SetupFile = QStringLiteral("TlSetup.MST");

// Builds one pair: the server has no owner; the client holds it.
template <class Server, class Client> std::unique_ptr<Client> makePair(Server *&server)
{
    auto module = std::make_shared<Server>();
    // The raw pointer doesn't keep the server alive. It is valid only while the shared_ptr passed
    // to the client is held, which is why the destructor clears it after each client.
    server = module.get();
    return std::make_unique<Client>(nullptr, module->GetLocalRemoteServer(), module, nullptr, nullptr, -1,
                                    QString());
}

// The crash reporter's error box while it runs, the ordinary one otherwise:
// the text is never lost.
void showVersionError(const QString &text)
{
    if (CrashReporter::instance().isActive())
        ShowCrashErrorBox(text);
    else
        Messenger::current().error(text);
}

} // namespace

// The parameter is moved into FCommandLine before the body runs, so the body must read the member
// and not commandLine.
TTlProgramVars::TTlProgramVars(CommandLine commandLine) : FCommandLine(std::move(commandLine))
{
    FMasterDBClient = makePair<TdmTlMSTFileServer, TdmMSTFileClient>(FMasterDBServer);
    FSetupDBClient = makePair<TdmTlSetFileServer, TDmSetFileClient>(FSetupDBServer);
    FTlPlusLocalDbClient = makePair<TdmTlPlusLocalDbServer, TDmTlPlusLocalDbClient>(FTlPlusLocalDbServer);
    FSettings = std::make_unique<TTlProgramSettings>(FCommandLine);
    TlplusControlTicketInfo = std::make_unique<TTlplusControlTicketInfo>();

    FSetupDBClient->SetMasterListsVersionRow(FMasterDBClient->cdsTlMasterLists);
    // The local database client gets plain pointers to the settings and to the master lists
    // client, both owned by this object, so it must not use them after they are destroyed.
    FTlPlusLocalDbClient->SetSettings(FSettings.get());
    FTlPlusLocalDbClient->SetMasterLists(FMasterDBClient.get());

    QString url;
    // Without the value on the command line the URL stays empty.
    if (GetCommandLineValue(FCommandLine, QStringLiteral("tlplus:"), QStringLiteral("tlfsurl:"), url))
        FsTlplusFileServerURL = url;
}

TTlProgramVars::~TTlProgramVars()
{
    // The clients take their servers with them.
    FSetupDBClient.reset();
    FSetupDBServer = nullptr;
    FMasterDBClient.reset();
    FMasterDBServer = nullptr;
    FTlPlusLocalDbClient.reset();
    FTlPlusLocalDbServer = nullptr;
    // The settings go after the local database client, which was given a pointer to them.
    FSettings.reset();
    TlplusControlTicketInfo.reset();
}

bool TTlProgramVars::Initialize(bool DisplayVersionErr, bool IsUpdaterCall)
{
    Q_UNUSED(DisplayVersionErr);
    TraceScope trace(QStringLiteral("TTlProgramVars.Initialize"));
    if (IsUpdaterCall) {
        // ProgDir is set first because the next call reads the settings relative to it. This
        // branch returns before the ticket, the file check and the master lists, so an updater has
        // no master lists loaded by this call.
        FSettings->ProgDir = FSettings->GetProgramLocation(Paths::programDir());
        FSettings->GetAllProgramSettings(FSettings->ProgDir);
        return true;
    }
    FSettings->GetAllProgramSettings(QString());
    // The flag starts as false, so setTlplusControlled must be called before Initialize for the
    // ticket to be read outside a browser session.
    if (FbStartedFromTlplus || BrowserSession::isActive()) {
        if (!TlplusControlTicketInfo->ReadControlTicketFromCmdLine(FCommandLine, QStringLiteral("tlplus:")))
            return false;
    }
    // The order matters: with a required file missing, the master lists are not opened, and the
    // user gets one message instead of two.
    return checkRequiredFiles() && openMasterLists();
}

bool TTlProgramVars::checkRequiredFiles()
{
    const QString progDir = FSettings->ProgDir;
    // The PDF viewer's engine of other platforms is built in here; the
    // spelling dictionaries may also come from the system.
    const struct
    {
        const char *name;
        bool systemDictionary;
    } required[] = {{"en_US.aff", true}, {"en_US.dic", true}, {"TlLists.MST", false}};
    // Stops at the first file that is not found. For example, en_US.aff missing from the program
    // folder but present in /usr/share/hunspell passes, while TlLists.MST is accepted from the
    // program folder only.
    for (const auto &file : required) {
        const QString name = QLatin1String(file.name);
        bool found = Paths::existsCaseInsensitive(progDir, name);
        if (!found && file.systemDictionary) {
            for (const QString &folder : std::as_const(DictionaryFolders))
                found = found || QFileInfo::exists(QDir(folder).filePath(name));
        }
        if (found)
            continue;
        // In a browser session no box is shown; the caller learns of the failure only from the
        // result.
        if (!BrowserSession::isActive()) {
            Messenger::current().error(dformat(
                KornstatText::tr(
                    "The required file \"%s\" was not found. You may need to re-install the software."),
                {progDir + name}));
        }
        return false;
    }
    return true;
}

bool TTlProgramVars::openMasterLists()
{
    const QString fileName = Paths::findCaseInsensitive(FSettings->ProgDir, MasterListsFile);
    QString reason;
    bool opened = FMasterDBServer->OpenConnection(fileName, FSettings->DBProvider, true);
    if (!opened) {
        reason = FMasterDBServer->LastError();
    } else {
        const DbReadScope reading(FMasterDBServer->fileConnection().get());
        // The assignment is intended: opened takes over the result of the load, so a failed open
        // and a failed load share the one message below, each with its own reason.
        if (!(opened = FMasterDBClient->LoadData(QString())))
            reason = FMasterDBClient->LoadDataErrMsg;
    }
    if (!opened) {
        // Nothing later works without the master lists: stop here and say why.
        Messenger::current().error(
            dformat(KornstatText::tr("Unable to open the %0:s database. %1:s"), {MasterListsFile, reason}));
        return false;
    }
    ClientDataSet *version = FMasterDBClient->cdsTlMasterLists;
    version->first();
    const int found = version->fieldByName(QStringLiteral("Version")).asInteger();
    // The match must be exact. With 1 expected, a found version of 2 is refused just as 0 is.
    if (found != ExpectedMasterListsVersion) {
        showVersionError(
            dformat(KornstatText::tr("The %0:s database is not the correct version (Found version "
                                     "%1:d, expected version %2:d). The software may need to be "
                                     "re-installed."),
                    {MasterListsFile, found, ExpectedMasterListsVersion}));
        return false;
    }
    // These addresses are taken only after the version check has passed, so a refused database
    // never changes them.
    SetCrashUploadURL(version->fieldByName(QStringLiteral("ErrorFileURL")).asString());
    FSettings->SendFileURL = version->fieldByName(QStringLiteral("SendFileURL")).asString();
    CrashScreenshotsOff();
    return true;
}

// Closes an open setup database before opening the new one, so a failed reopen leaves none open.
// This method itself shows no message; the caller must act on false.
bool TTlProgramVars::OpenSetupDB(const QString &SetupDBFileName, bool IsUpdaterCall)
{
    const QString fileName = SetupDBFileName.isEmpty()
                                 ? Paths::findCaseInsensitive(FSettings->GetSetupDBDirectory(), SetupFile)
                                 : SetupDBFileName;
    if (FSetupDBServer->Connected())
        FSetupDBServer->CloseConnection();
    FSetupDBServer->OpenConnection(fileName, FSettings->DBProvider, true);
    // Success is judged by the connection's state and not by the result of OpenConnection.
    if (!FSetupDBServer->Connected())
        return false;
    if (IsUpdaterCall)
        return true;
    const DbReadScope reading(FSetupDBServer->fileConnection().get());
    return FSetupDBClient->LoadData(QString());
}

// An empty name returns before anything is closed, so a database that is already open stays open.
// The version check is given the master lists client, so Initialize should have loaded the master
// lists first.
bool TTlProgramVars::OpenTlPlusLocalDb(const QString &TlPlusDBFileName)
{
    if (TlPlusDBFileName.isEmpty())
        return false;
    if (FTlPlusLocalDbServer->Connected())
        FTlPlusLocalDbServer->CloseConnection();
    FTlPlusLocalDbServer->OpenConnection(TlPlusDBFileName, FSettings->DBProvider);
    if (!FTlPlusLocalDbServer->Connected())
        return false;
    return FTlPlusLocalDbServer->CheckAndUpdateFileVersion(FMasterDBClient.get());
}

bool TTlProgramVars::TlPlusLocalDbIsConnected() const
{
    return FTlPlusLocalDbServer && FTlPlusLocalDbServer->Connected();
}
