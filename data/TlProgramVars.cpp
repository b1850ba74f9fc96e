/*
 * Holds the start-up sequence of the program's shared databases and owns the objects that take
 * part in it. Construction creates three server/client pairs, the settings and the control ticket,
 * and hands the setup and local clients what they need from the others, without opening a file.
 * Initialize fills the settings, on which all later steps rely for folders and provider, and in
 * program mode goes on to the ticket, the required files and the master lists. OpenSetupDB and
 * OpenTlPlusLocalDb come after it and can be repeated, since each closes its open file first.
 */
#include "TlProgramVars.h"

#include "BrowserSession.h"
#include "ClientDataSet.h"
#include "CrashReporter.h"
#include "DbConnection.h"
#include "DelphiFormat.h"
#include "DmSetFileClient.h"
#include "DmTlPlusLocalDbClient.h"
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
#include "dmTlPlusLocalDbServer.h"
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
    // Only an observer: the client receives the owning shared_ptr below, and when that client is
    // destroyed this pointer must no longer be used.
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

// The body reads m_commandLine because the parameter has already been moved from.
TTlProgramVars::TTlProgramVars(CommandLine commandLine) : m_commandLine(std::move(commandLine))
{
    m_masterDbClient = makePair<TdmTlMSTFileServer, TdmMSTFileClient>(m_masterDbServer);
    m_setupDbClient = makePair<TdmTlSetFileServer, TDmSetFileClient>(m_setupDbServer);
    m_tlPlusLocalDbClient = makePair<TdmTlPlusLocalDbServer, TDmTlPlusLocalDbClient>(m_tlPlusLocalDbServer);
    m_settings = std::make_unique<TTlProgramSettings>(m_commandLine);
    m_controlTicket = std::make_unique<TTlplusControlTicketInfo>();

    // The clients are connected only after all of them exist. The setup client gets its version
    // row and document variable information from the master lists client, and the local client
    // gets the settings and that same client; none of these calls passes ownership.
    m_setupDbClient->setMasterListsVersionRow(m_masterDbClient->cdsTlMasterLists);
    m_setupDbClient->setDocVarsInfo(m_masterDbClient->DocVarsInfo());
    m_tlPlusLocalDbClient->setSettings(m_settings.get());
    m_tlPlusLocalDbClient->setMasterLists(m_masterDbClient.get());

    QString url;
    if (GetCommandLineValue(m_commandLine, QStringLiteral("tlplus:"), QStringLiteral("tlfsurl:"), url))
        m_tlplusFileServerUrl = url;
}

// The setup client goes before the master lists client whose dataset it was given, and the local
// client goes before the settings it points to. Each server pointer is cleared because its server
// may be gone with the client.
TTlProgramVars::~TTlProgramVars()
{
    // The clients take their servers with them.
    m_setupDbClient.reset();
    m_setupDbServer = nullptr;
    m_masterDbClient.reset();
    m_masterDbServer = nullptr;
    m_tlPlusLocalDbClient.reset();
    m_tlPlusLocalDbServer = nullptr;
    m_settings.reset();
    m_controlTicket.reset();
}

bool TTlProgramVars::Initialize(bool DisplayVersionErr, bool IsUpdaterCall)
{
    Q_UNUSED(DisplayVersionErr);
    TraceScope trace(QStringLiteral("TTlProgramVars.Initialize"));
    if (IsUpdaterCall) {
        // The recorded program location must be in ProgDir before the settings are read relative
        // to it. The updater's path then ends with true, whatever the state of the required files
        // or master lists.
        m_settings->ProgDir = m_settings->GetProgramLocation(Paths::programDir());
        m_settings->GetAllProgramSettings(m_settings->ProgDir);
        return true;
    }
    // Must come before the checks below, which read ProgDir and DBProvider from the settings.
    m_settings->GetAllProgramSettings(QString());
    if (m_startedFromTlplus || BrowserSession::isActive()) {
        // A ticket that can't be read ends the start here, before any file is checked or opened.
        if (!m_controlTicket->ReadControlTicketFromCmdLine(m_commandLine, QStringLiteral("tlplus:")))
            return false;
    }
    // openMasterLists runs only when the file check has passed, so a missing TlLists.MST is
    // reported as a missing file and not as a failed open.
    return checkRequiredFiles() && openMasterLists();
}

bool TTlProgramVars::checkRequiredFiles()
{
    const QString progDir = m_settings->ProgDir;
    // Without the folder every file below is missing; naming the first of
    // them (a spelling dictionary) would send the user looking for the wrong thing.
    if (!QFileInfo(progDir).isDir()) {
        // An empty ProgDir also ends up here, because Qt doesn't take an empty path for a folder.
        // In a browser session the failure is reported by the result alone.
        if (!BrowserSession::isActive()) {
            Messenger::current().error(dformat(
                KornstatText::tr(
                    "The program folder \"%s\" was not found. You may need to re-install the software."),
                {progDir}));
        }
        return false;
    }
    // The PDF viewer's engine of other platforms is built in here; the
    // spelling dictionaries may also come from the system.
    const struct
    {
        const char *name;
        bool systemDictionary;
    } required[] = {{"en_US.aff", true}, {"en_US.dic", true}, {"TlLists.MST", false}};
    for (const auto &file : required) {
        const QString name = QLatin1String(file.name);
        bool found = Paths::existsCaseInsensitive(progDir, name);
        // Only the two dictionaries get this second chance. If en_US.dic is in neither the program
        // folder nor a folder of m_dictionaryFolders, the check fails there and TlLists.MST is not
        // looked at.
        if (!found && file.systemDictionary) {
            for (const QString &folder : std::as_const(m_dictionaryFolders))
                found = found || QFileInfo::exists(QDir(folder).filePath(name));
        }
        if (found)
            continue;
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
    const QString fileName = Paths::findCaseInsensitive(m_settings->ProgDir, MasterListsFile);
    QString reason;
    bool opened = m_masterDbServer->OpenConnection(fileName, m_settings->DBProvider, true);
    if (!opened) {
        reason = m_masterDbServer->LastError();
    } else {
        // The read scope covers just the load and ends with this block, before any message box can
        // wait for the user.
        const DbReadScope reading(m_masterDbServer->fileConnection().get());
        // opened is reassigned on purpose: a file that opens but doesn't load counts as not
        // opened, and reason then comes from the client instead of the server.
        if (!(opened = m_masterDbClient->LoadData(QString())))
            reason = m_masterDbClient->LoadDataErrMsg();
    }
    if (!opened) {
        // Nothing later works without the master lists: stop here and say why.
        Messenger::current().error(
            dformat(KornstatText::tr("Unable to open the %0:s database. %1:s"), {MasterListsFile, reason}));
        return false;
    }
    ClientDataSet *version = m_masterDbClient->cdsTlMasterLists;
    // The version and both addresses below are read from this first row, so the cursor must not
    // move in between.
    version->first();
    const int found = version->fieldByName(QStringLiteral("Version")).asInteger();
    // A newer database is refused like an older one: with 1 expected, both 0 and 2 give the
    // message and false.
    if (found != ExpectedMasterListsVersion) {
        showVersionError(
            dformat(KornstatText::tr("The %0:s database is not the correct version (Found version "
                                     "%1:d, expected version %2:d). The software may need to be "
                                     "re-installed."),
                    {MasterListsFile, found, ExpectedMasterListsVersion}));
        return false;
    }
    // From here on the database is accepted. The crash upload address and SendFileURL keep their
    // earlier values when any step above fails.
    SetCrashUploadURL(version->fieldByName(QStringLiteral("ErrorFileURL")).asString());
    m_settings->SendFileURL = version->fieldByName(QStringLiteral("SendFileURL")).asString();
    CrashScreenshotsOff();
    return true;
}

bool TTlProgramVars::OpenSetupDB(const QString &SetupDBFileName, bool IsUpdaterCall)
{
    // Only an empty name is looked up in the setup folder, without regard to case; a given name is
    // used exactly as passed.
    const QString fileName = SetupDBFileName.isEmpty()
                                 ? Paths::findCaseInsensitive(m_settings->GetSetupDBDirectory(), SetupFile)
                                 : SetupDBFileName;
    if (m_setupDbServer->Connected())
        m_setupDbServer->CloseConnection();
    m_setupDbServer->OpenConnection(fileName, m_settings->DBProvider, true);
    if (!m_setupDbServer->Connected())
        return false;
    // The updater gets an open connection but no loaded data, so it must not rely on the client's
    // datasets after this call.
    if (IsUpdaterCall)
        return true;
    const DbReadScope reading(m_setupDbServer->fileConnection().get());
    return m_setupDbClient->LoadData(QString());
}

// False can mean an empty name, a failed open or a failed version check. In the first case a
// database opened earlier is left untouched; in the others it has already been closed.
bool TTlProgramVars::OpenTlPlusLocalDb(const QString &TlPlusDBFileName)
{
    if (TlPlusDBFileName.isEmpty())
        return false;
    if (m_tlPlusLocalDbServer->Connected())
        m_tlPlusLocalDbServer->CloseConnection();
    m_tlPlusLocalDbServer->OpenConnection(TlPlusDBFileName, m_settings->DBProvider);
    if (!m_tlPlusLocalDbServer->Connected())
        return false;
    // The local file is compared with the master lists through their client, so those must be
    // loaded before this call.
    return m_tlPlusLocalDbServer->CheckAndUpdateFileVersion(m_masterDbClient.get());
}

bool TTlProgramVars::TlPlusLocalDbIsConnected() const
{
    // The null test keeps the question valid once the destructor has cleared the pointer.
    return m_tlPlusLocalDbServer && m_tlPlusLocalDbServer->Connected();
}
