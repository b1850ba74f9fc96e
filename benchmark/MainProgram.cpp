/*
 * Starts the program, runs it and takes it down again. runMyKornstat installs the process-wide
 * services, then creates a MainProgram, whose prepare builds the program variables and the main
 * window and whose RunMainProgram checks the databases and enters the message loop. The main
 * window keeps working with the variables' objects, so they are created before it and destroyed
 * after it. The global pointers to them are set here and cleared before the objects go.
 */
#include "MainProgram.h"

#include "CrashReportDesktop.h"
#include "CrashReporter.h"
#include "DbProviderCheck.h"
#include "DelphiFormat.h"
#include "DesktopProcessLauncher.h"
#include "DmSetFileClient.h"
#include "KornstatText.h"
#include "MessageBoxMessenger.h"
#include "Messenger.h"
#include "Paths.h"
#include "ServerModule.h"
#include "StartupWarmUp.h"
#include "TlProgramVars.h"
#include "VersionInfo.h"
#include "dmOptionsDb.h"
#include "dmTlCustomClient.h"
#include "dmTlCustomServer.h"
#include "dmTlSetFileServer.h"
#include "frmAboutBox.h"
#include "frmCalc2006.h"
#include "frmImages.h"
#include "frmMainApp.h"
#include "frmReconcileError.h"
#include "frmSummCropOpt.h"
#include "frmSummFarmOpt.h"
#include "frmSummLvstOpt.h"
#include "myKornstatProgramVars.h"

#include <QApplication>
#include <QFileInfo>

MainProgram::MainProgram(CommandLine commandLine) : m_commandLine(std::move(commandLine))
{}

// The windows go first because they were built on the variables; each global pointer is cleared
// before its object is destroyed, so it never points at a deleted one.
MainProgram::~MainProgram()
{
    destroyForms();
    myKornstatProgramVars = nullptr;
    m_kornstatVars.reset();
    TlProgramVars = nullptr;
    m_tlVars.reset();
}

bool MainProgram::prepare()
{
    // Runs beside the program variables' creation and the master lists' opening.
    m_warmUp = std::make_unique<StartupWarmUp>();
    m_kornstatVars = std::make_unique<TmyKornstatProgramVars>(m_commandLine);
    myKornstatProgramVars = m_kornstatVars.get();
    m_tlVars = std::make_unique<TTlProgramVars>(m_commandLine);
    TlProgramVars = m_tlVars.get();
    // Returning early leaves the main window uncreated, which RunMainProgram reports as
    // NotStarted.
    if (!m_tlVars->Initialize(true, false))
        return false;
    // After the Tillora side, so that the help file is the benchmark program's.
    if (!m_kornstatVars->Initialize(true, false))
        return false;
    m_kornstatVars->Settings()->SetProgramLocation();

    m_frmMainApp = std::make_unique<TfrmMainApp>(*m_kornstatVars, *m_tlVars, m_commandLine);
    m_frmImages = std::make_unique<TfrmImages>();
    m_frmMainApp->setImages(*m_frmImages);
    // Few runs ever open them: made on first use, they cost the start nothing.
    m_frmMainApp->setAboutBox([this]() -> QDialog * {
        if (!m_frmAboutBox)
            m_frmAboutBox = std::make_unique<TfrmAboutBox>(m_frmMainApp.get());
        return m_frmAboutBox.get();
    });
    m_frmMainApp->setCalculator([this]() -> QDialog * {
        if (!m_frmCalc2006)
            m_frmCalc2006 = std::make_unique<TfrmCalc2006>(m_frmMainApp.get());
        return m_frmCalc2006.get();
    });
    // The report-option windows are attached here, one setReportWindow per
    // kind; a kind without its window keeps its report action disabled.
    m_frmMainApp->setReportWindow(
        TfrmMainApp::ReportKind::Farm, [](QWidget *owner, const ReportWindowArgs &a) {
            TfrmSummFarmOpt window(owner, a.farmerName, a.farmInfo, a.kornstatInfo, a.optionInfo);
            window.Execute();
        });
    m_frmMainApp->setReportWindow(
        TfrmMainApp::ReportKind::Crop, [](QWidget *owner, const ReportWindowArgs &a) {
            TfrmSummCropOpt window(owner, a.farmerName, a.farmInfo, a.kornstatInfo, a.optionInfo);
            window.Execute();
        });
    m_frmMainApp->setReportWindow(
        TfrmMainApp::ReportKind::Livestock, [](QWidget *owner, const ReportWindowArgs &a) {
            TfrmSummLvstOpt window(owner, a.farmerName, a.farmInfo, a.kornstatInfo, a.optionInfo);
            window.Execute();
        });
    return true;
}

MainProgram::Outcome MainProgram::RunMainProgram(const std::function<void()> &messageLoop)
{
    // Also covers a second call after a database failure, since destroyForms has removed the main
    // window by then.
    if (!m_frmMainApp)
        return Outcome::NotStarted;
    // The program cannot work without its pick lists or its setup
    // database; when a file exists but does not open, say which one and why
    // instead of ending without a word.
    const auto reportNotOpen = [this](const char *text, const QString &file, const QString &reason) {
        const QString fileName = Paths::findCaseInsensitive(m_kornstatVars->Settings()->ProgDir, file);
        // A file that is missing altogether gets no message from here.
        if (!QFileInfo::exists(fileName))
            return;
        // The text arrives untranslated, marked by QT_TRANSLATE_NOOP at the call, and is
        // translated only now.
        QString message = dformat(KornstatText::tr(text), {fileName});
        if (!reason.isEmpty())
            message += QStringLiteral("\n\n") + reason;
        Messenger::current().error(message);
    };
    if (!m_frmMainApp->GetOptionsDbIsOpen()) {
        reportNotOpen(QT_TRANSLATE_NOOP("kornstat", "Unable to open the options database \"%s\"."),
                      TdmOptionsDb::fileName(), m_frmMainApp->optionsDbError());
        destroyForms();
        return Outcome::DatabasesNotOpen;
    }
    if (!m_frmMainApp->GetSetupDbIsOpen()) {
        const TdmTlSetFileServer *server = m_tlVars->SetupDBServer();
        // A server that is not connected gives its own error; otherwise the reason is the load
        // error of the setup data, if there is such an object.
        const QString reason = server && !server->Connected() ? server->LastError()
                               : m_tlVars->SetupDB()          ? m_tlVars->SetupDB()->LoadDataErrMsg()
                                                              : QString();
        reportNotOpen(QT_TRANSLATE_NOOP("kornstat", "Unable to open the setup database \"%s\"."),
                      QStringLiteral("TlSetup.MST"), reason);
        destroyForms();
        return Outcome::DatabasesNotOpen;
    }
    // Queued, so that quit runs from the event loop after the signal's sender has returned; a
    // direct quit before the loop starts would have no effect.
    QObject::connect(m_frmMainApp.get(), &TfrmMainApp::terminateRequested, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    m_frmMainApp->showMaximized();
    messageLoop();
    return Outcome::Ran;
}

// Can run twice, after a failed database check and again from the destructor, because resetting an
// empty pointer does nothing.
void MainProgram::destroyForms()
{
    // The about box and the calculator are the main window's children in
    // the window system only; they go first, the main window last.
    m_frmCalc2006.reset();
    m_frmImages.reset();
    m_frmAboutBox.reset();
    m_frmMainApp.reset();
}

void setProgramIdentity()
{
    QApplication::setApplicationName(QStringLiteral("myKornstat"));
    QApplication::setApplicationVersion(VersionInfo::currentVersion());
}

int runMyKornstat(QApplication &app)
{
    setProgramIdentity();
    MessageBoxMessenger messenger;
    // The scope objects are declared after what they refer to and so are destroyed before it.
    MessengerScope messengerScope(messenger);
    DesktopProcessLauncher launcher;
    ProcessLauncherScope launcherScope(launcher);
    CrashReportDesktop::install(CrashReporter::instance());
    CrashReporter::instance().setActive(true);
    CrashReporter::instance().installHooks();
    registerTlServerDataModules();
    installDbProviderCheck();
    TdmTlCustomClient::setReconcileDialog(ShowReconcileErrorDialog);

    {
        // The inner block ends the program object while crash reporting, the messenger and the
        // launcher are still in place, so its teardown is covered too.
        MainProgram program;
        if (program.prepare())
            program.RunMainProgram([&app] { app.exec(); });
    }
    CrashReporter::instance().setActive(false);
    // The exit code is 0 even when prepare fails or a database does not open.
    return 0;
}
