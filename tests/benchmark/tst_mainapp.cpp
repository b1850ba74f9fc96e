/*
 * Drives a TfrmMainApp from Qt Test and checks what a user or another window can observe: menu
 * texts, action states, toolbar buttons, warnings and launched programs. Qt Test calls init()
 * before a test row to build a fresh environment and a window on top of it, and cleanup()
 * afterwards to take both down. The tests act through named actions, posted MainAppEvents, key
 * clicks or direct calls. They then read the outcome from the window and from the environment's
 * messenger and launcher, which record instead of showing or starting things. Tests that need an
 * open farm go through openDemoFarm() first.
 */
#include "testsupport_mainapp.h"

#include "MainAppEvent.h"
#include "MainMdiArea.h"
#include "MruList.h"
#include "OptionsDbBuilder.h"
#include "TlProgramSettings.h"
#include "TlProgramVars.h"
#include "dmOptionsDb.h"
#include "frmMainApp.h"
#include "myKornstatProgramVars.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

// The main window without a farm file and around one: menus, window
// messages, the toolbar, the recently-used list, help and the updater.
class TestMainApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and again for each of its data rows, so a row cannot inherit
    // menus, recent files or messages from the row before.
    void init();
    void cleanup();

    void bugReportOnlyWithItsSwitch_data();
    void bugReportOnlyWithItsSwitch();
    void menusAsUsersSeeThem();
    void menuStateMessages();
    void reportActionsNeedTheirWindow();
    void dimAndRestoreToolbar();
    void calculatorAndRestoreMessages();
    void mruList();
    void mruClickOpensAndMovesToTop();
    void mruClickIgnoredWhileOpenIsDisabled();
    void mruMissingFile_data();
    void mruMissingFile();
    void updater_data();
    void updater();
    void help();
    void optionsDatabaseBroken();
    void closeGoesThroughTheFarmFile();
    void nextChildKeysDoNothing();
    void minimumSizeFitsTheScreen_data();
    void minimumSizeFitsTheScreen();
    void openDialogShowsItsColumns();

private:
    // Looks the action up by object name among the window's descendants. An unknown name yields
    // null, and the tests use the result directly, so names here must match the window's own.
    QAction *action(const char *name) const { return m_window->findChild<QAction *>(QLatin1String(name)); }
    QStringList visibleTexts(const char *menuName) const;
    void openDemoFarm();

    // Declared before m_window, so that member destruction in reverse order also ends the window
    // first if cleanup() did not run.
    std::unique_ptr<MainAppTestEnv> m_env;
    std::unique_ptr<TfrmMainApp> m_window;
};

void TestMainApp::init()
{
    m_env = std::make_unique<MainAppTestEnv>();
    // A failing QVERIFY returns from init() at once, and Qt Test then skips the test function, so
    // no test body runs with a half-built environment.
    QVERIFY(m_env->isValid());
    QVERIFY(m_env->writeProgramFiles());
    QVERIFY(m_env->initVars());
    // Made last, when the program files are on disk and the program variables are set.
    m_window = m_env->makeWindow();
}

void TestMainApp::cleanup()
{
    // The window came from the environment, so it has to go while the environment still exists.
    m_window.reset();
    m_env.reset();
}

// Gives the menu as a user reads it from top to bottom: hidden actions are left out and a
// separator becomes "-". An unknown menu name gives one explanatory entry, so the caller's
// comparison fails with a readable text instead of a null pointer.
QStringList TestMainApp::visibleTexts(const char *menuName) const
{
    QStringList texts;
    const auto *menu = m_window->findChild<QMenu *>(QLatin1String(menuName));
    if (!menu)
        return {QStringLiteral("no menu %1").arg(QLatin1String(menuName))};
    const QList<QAction *> actions = menu->actions();
    for (const QAction *a : actions) {
        // The text keeps its "&" mnemonic marks, which is why the expected lists below contain
        // them.
        if (a->isVisible())
            texts.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    return texts;
}

// QVERIFY returns from this helper and not from its caller. After a failure the calling test is
// already marked as failed but still runs on.
void TestMainApp::openDemoFarm()
{
    const QString farm = m_env->demoFarm();
    QVERIFY(!farm.isEmpty());
    m_window->LoadTlFile(farm);
    QVERIFY(m_window->farmFile().isOpen());
}

void TestMainApp::bugReportOnlyWithItsSwitch_data()
{
    // The column holds the program's arguments as a list, so a row can tell a whole "/B" argument
    // from a path that merely contains those characters.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("shown");
    QTest::newRow("none") << QStringList{} << false;
    QTest::newRow("/B") << QStringList{QStringLiteral("/B")} << true;
    QTest::newRow("/b") << QStringList{QStringLiteral("/b")} << true;
    // On Linux every path holds "/"; only the whole argument counts.
    QTest::newRow("path with /B") << QStringList{QStringLiteral("/home/Bob/farm.TLD")} << false;
}

void TestMainApp::bugReportOnlyWithItsSwitch()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, shown);
    // Replaces the window from init(). The new one is fully built before the assignment destroys
    // the old one, so two windows exist for a moment.
    m_window = m_env->makeWindow(arguments);
    const QStringList help = visibleTexts("mnuHelp");
    if (shown) {
        // Compares the last three entries together, which proves that the separator comes along
        // with the item. Without the switch, "About" has to be the last visible entry, so a
        // leftover separator would fail as well.
        QCOMPARE(help.mid(help.size() - 3), (QStringList{QStringLiteral("&About myKornstat"),
                                                         QStringLiteral("-"), QStringLiteral("Bug Report")}));
        QCOMPARE(action("mnuBugReport")->shortcut(), QKeySequence(QStringLiteral("Ctrl+B")));
    } else {
        QCOMPARE(help.constLast(), QStringLiteral("&About myKornstat"));
    }
}

void TestMainApp::menusAsUsersSeeThem()
{
    // The extra parentheses around the QStringList keep the commas inside its braces from being
    // read as further macro arguments.
    QCOMPARE(
        visibleTexts("mnuFile"),
        (QStringList{QStringLiteral("&Open Tillora File"), QStringLiteral("-"), QStringLiteral("&Close"),
                     QStringLiteral("-"), QStringLiteral("&Print Report Results"),
                     QStringLiteral("Print Report Options"), QStringLiteral("-"), QStringLiteral("E&xit")}));
    QCOMPARE(visibleTexts("mnuFarm"), QStringList{QStringLiteral("Compare My Farm")});
    QCOMPARE(visibleTexts("mnuCrop"), QStringList{QStringLiteral("Compare My Crops")});
    QCOMPARE(visibleTexts("mnuLivestock"), QStringList{QStringLiteral("Compare My Livestock")});
    QCOMPARE(visibleTexts("mnuHelp"),
             (QStringList{QStringLiteral("&Contents"), QStringLiteral("-"),
                          QStringLiteral("How To Con&tact Zeph"), QStringLiteral("Zeph on the &Web"),
                          QStringLiteral("-"), QStringLiteral("&Software Updates"), QStringLiteral("-"),
                          QStringLiteral("&About myKornstat")}));
    QCOMPARE(action("acFileOpen")->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    QCOMPARE(action("acPrintResults")->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    // Asks the whole shortcut list, because "=" may be one of several keys for the calculator and
    // need not be the first.
    QVERIFY(action("acCalculator")->shortcuts().contains(QKeySequence(QStringLiteral("="))));
    // Hidden Help still answers F1.
    QCOMPARE(action("mnuHiddenHelp")->shortcut(), QKeySequence(QStringLiteral("F1")));
    // The toolbar: Open, a separator, Calculator.
    const auto *open = m_window->findChild<QToolBar *>(QStringLiteral("tlbarMain"));
    const auto *calc = m_window->findChild<QToolBar *>(QStringLiteral("tlbCalc"));
    QVERIFY(open && calc);
    // Comparing the complete action lists also catches an extra button or a separator action that
    // slips into either toolbar.
    QCOMPARE(open->actions(), QList<QAction *>{action("acFileOpen")});
    QCOMPARE(calc->actions(), QList<QAction *>{action("acCalculator")});
}

// The menu state follows SetMenuProp: 1 is not posted here but comes about by opening a farm, 0
// returns to the state without a file, and an unknown value such as 2 leaves everything as it was.
void TestMainApp::menuStateMessages()
{
    const auto *panel = m_window->findChild<QWidget *>(QStringLiteral("pnlMainInfo"));
    // Caption, Close and the info panel follow fileOpen. Open stays enabled and the print actions
    // stay disabled in both states, since there is no report to print in this test.
    const auto check = [&](bool fileOpen, const QString &caption) {
        QCOMPARE(m_window->windowTitle(), caption);
        QVERIFY(action("acFileOpen")->isEnabled());
        QCOMPARE(action("acFileClose")->isEnabled(), fileOpen);
        QVERIFY(!action("acPrintResults")->isEnabled());
        QVERIFY(!action("acPrintOptions")->isEnabled());
        QVERIFY(!action("mnuPrintReportResults")->isEnabled());
        // The main window is not shown in this test, so isVisible() would be false in either
        // state. isVisibleTo() tells whether the panel would appear if the window did.
        QCOMPARE(panel->isVisibleTo(m_window.get()), fileOpen);
    };
    check(false, QStringLiteral("myKornstat"));

    openDemoFarm();
    check(true, QStringLiteral("myKornstat [Prairie Demo Farm]"));
    // Posted by other windows: 2 is no state at all.
    QCoreApplication::postEvent(m_window.get(), new MainAppEvent(MainAppMessage::SetMenuProp, 2));
    // Delivers the queued event right away, so that the next check sees its effect without an
    // event loop.
    QCoreApplication::sendPostedEvents(m_window.get());
    check(true, QStringLiteral("myKornstat [Prairie Demo Farm]"));
    // Posting 0 resets the caption, Close and the panel by message alone, without going through
    // the Close action.
    QCoreApplication::postEvent(m_window.get(), new MainAppEvent(MainAppMessage::SetMenuProp, 0));
    QCoreApplication::sendPostedEvents(m_window.get());
    check(false, QStringLiteral("myKornstat"));
    // The ignored messages are accepted and change nothing.
    for (int ignored : {MainAppMessage::Preview, MainAppMessage::PreviewOptions, MainAppMessage::DataEntry}) {
        // This event lives on the stack and is therefore sent directly; postEvent() would take
        // ownership and later delete it. sendEvent() returns the receiver's answer, which is how
        // the test sees that the message was accepted.
        MainAppEvent event(ignored);
        QVERIFY(QCoreApplication::sendEvent(m_window.get(), &event));
    }
    check(false, QStringLiteral("myKornstat"));
}

// A report action needs two things at once: an open farm file and a report window registered for
// its kind. The test adds them one after the other and takes the file away again at the end.
void TestMainApp::reportActionsNeedTheirWindow()
{
    openDemoFarm();
    // No option window yet: the report actions stay off with a file open.
    for (const char *name : {"acFarmRep", "acCropRep", "acLvstRep", "mnuCompareMyFarm"})
        QVERIFY2(!action(name)->isEnabled(), name);

    ReportWindowArgs seen;
    QList<bool> enabledWhileRunning;
    // The callback takes the place of the report window. It runs inside trigger(), notes its
    // arguments and samples the actions while the report counts as running.
    m_window->setReportWindow(
        TfrmMainApp::ReportKind::Farm, [&](QWidget *owner, const ReportWindowArgs &args) {
            QCOMPARE(owner, m_window.get());
            seen = args;
            enabledWhileRunning = {action("acFarmRep")->isEnabled(), action("acCropRep")->isEnabled()};
        });
    QVERIFY(action("acFarmRep")->isEnabled());
    QVERIFY(action("mnuCompareMyFarm")->isEnabled());
    // Registering the farm window must not switch on the crop report, whose own window is still
    // unset.
    QVERIFY(!action("acCropRep")->isEnabled());
    action("mnuCompareMyFarm")->trigger();
    QCOMPARE(seen.farmerName, QStringLiteral("Dana Sample"));
    // The report window gets the main window's own data modules by pointer, not fresh ones.
    QCOMPARE(seen.farmInfo, m_window->dmTilloraHdb());
    QCOMPARE(seen.kornstatInfo, m_window->dmKornstatDb());
    QCOMPARE(seen.optionInfo, m_window->dmOptionsDb());
    // While a report runs its own action is off too, so a second report cannot be started from
    // inside the first. The farm action comes back once the callback returns.
    QCOMPARE(enabledWhileRunning, (QList<bool>{false, false}));
    QVERIFY(action("acFarmRep")->isEnabled());

    action("acFileClose")->trigger();
    QVERIFY(!action("acFarmRep")->isEnabled());
}

void TestMainApp::dimAndRestoreToolbar()
{
    // The checks look at the tool buttons and not at the actions, because a button can be disabled
    // while its action is still enabled.
    auto *openButton = qobject_cast<QToolButton *>(
        m_window->findChild<QToolBar *>(QStringLiteral("tlbarMain"))->widgetForAction(action("acFileOpen")));
    auto *calcButton = qobject_cast<QToolButton *>(
        m_window->findChild<QToolBar *>(QStringLiteral("tlbCalc"))->widgetForAction(action("acCalculator")));
    QVERIFY(openButton && calcButton);
    // A child window's toolbar on the panel is dimmed with the others.
    auto *childBar = new QToolBar(m_window.get());
    QAction *childAction = childBar->addAction(QStringLiteral("Child"));
    // Hands the toolbar to the main window, which moves it onto the toolbar panel; the last check
    // of this test confirms the new parent.
    m_window->AssignChildToolbars({childBar});
    QWidget *childButton = childBar->widgetForAction(childAction);
    const auto post = [this](int message) {
        QCoreApplication::postEvent(m_window.get(), new MainAppEvent(message));
        QCoreApplication::sendPostedEvents(m_window.get());
    };

    // Restore before any dim: nothing happens.
    action("acCalculator")->setEnabled(false);
    // The calculator action was switched off just before, so a restore that simply enabled the
    // buttons would be caught here.
    post(MainAppMessage::LiteToolbar);
    QVERIFY(!calcButton->isEnabled());
    QVERIFY(!m_window->isToolbarDimmed());
    action("acCalculator")->setEnabled(true);

    post(MainAppMessage::DimToolbar);
    QVERIFY(m_window->isToolbarDimmed());
    QVERIFY(!openButton->isEnabled());
    QVERIFY(!calcButton->isEnabled());
    QVERIFY(!childButton->isEnabled());
    // A second dim keeps the states the first one saved.
    post(MainAppMessage::DimToolbar);
    // Meanwhile Open was switched off: its button follows the action.
    action("acFileOpen")->setEnabled(false);
    // Restoring has to combine the saved state with the present one: Open was enabled when the
    // first dim saved it, but its action has been switched off since, so its button must stay off.
    post(MainAppMessage::LiteToolbar);
    QVERIFY(!m_window->isToolbarDimmed());
    QVERIFY(!openButton->isEnabled());
    // Had the second dim saved again, it would have stored three disabled buttons, and these two
    // would now stay disabled.
    QVERIFY(calcButton->isEnabled());
    QVERIFY(childButton->isEnabled());
    QCOMPARE(childBar->parentWidget(), m_window->findChild<QWidget *>(QStringLiteral("pnlToolbar")));
}

void TestMainApp::calculatorAndRestoreMessages()
{
    QDialog calculator;
    m_window->setCalculator(&calculator);
    bool shownModal = false;
    // A modal dialog holds up the test until it is closed. The zero timer is queued beforehand and
    // fires inside the dialog's own event loop, where it notes the state and rejects the dialog so
    // that control comes back.
    QTimer::singleShot(0, &calculator, [&] {
        shownModal = calculator.isVisible() && QApplication::activeModalWidget() == &calculator;
        calculator.reject();
    });
    // The action posts the calculator message to the window.
    action("acCalculator")->trigger();
    // Still false, since trigger() only queues the message; the dialog opens when the window
    // handles it in the next line.
    QVERIFY(!shownModal);
    QCoreApplication::sendPostedEvents(m_window.get());
    QVERIFY(shownModal);

    m_window->show();
    m_window->setWindowState(Qt::WindowMinimized);
    QVERIFY(m_window->isMinimized());
    QCoreApplication::postEvent(m_window.get(), new MainAppEvent(MainAppMessage::Restore));
    QCoreApplication::sendPostedEvents(m_window.get());
    // Tests the minimized bit alone, because the restored state may carry other flags, such as
    // active.
    QVERIFY(!(m_window->windowState() & Qt::WindowMinimized));
}

// The list holds five files. Adding a to f leaves f, e, d, c, b; adding c once more moves it to
// the top without a duplicate and gives c, f, e, d, b.
void TestMainApp::mruList()
{
    const QStringList files{QStringLiteral("/farms/a.TLD"), QStringLiteral("/farms/b.TLD"),
                            QStringLiteral("/farms/c.TLD"), QStringLiteral("/farms/d.TLD"),
                            QStringLiteral("/farms/e.TLD"), QStringLiteral("/farms/f & g.TLD")};
    MruList &mru = m_window->mruFileList();
    for (const QString &file : files)
        mru.add(file);
    // Newest on top, the sixth drops the oldest.
    const QStringList expected{files[5], files[4], files[3], files[2], files[1]};
    QCOMPARE(mru.items(), expected);
    mru.add(files[2]);
    QCOMPARE(mru.items(), (QStringList{files[2], files[5], files[4], files[3], files[1]}));

    // Kept for the next run, in the program's own store.
    MruList again(MruList::programKeyPath());
    // A second list object on the same key path sees the new order although nothing was saved
    // explicitly, so add() has to store the list itself.
    again.load();
    QCOMPARE(again.items(), mru.items());
    QVERIFY(QFile::exists(m_env->root() + QStringLiteral("config/Zeph/myKornstat.ini")));

    // In the File menu above Exit, numbered, "&" shown as itself.
    const QStringList menu = visibleTexts("mnuFile");
    // The last seven entries are the five files, a separator and Exit. In a menu text a single "&"
    // marks the mnemonic, so the one in "f & g" has to be doubled, while the one before the number
    // makes 1 to 5 the access keys.
    QCOMPARE(menu.mid(menu.size() - 7),
             (QStringList{QStringLiteral("&1 /farms/c.TLD"), QStringLiteral("&2 /farms/f && g.TLD"),
                          QStringLiteral("&3 /farms/e.TLD"), QStringLiteral("&4 /farms/d.TLD"),
                          QStringLiteral("&5 /farms/b.TLD"), QStringLiteral("-"), QStringLiteral("E&xit")}));
}

void TestMainApp::mruClickOpensAndMovesToTop()
{
    const QString farm = m_env->demoFarm();
    MruList &mru = m_window->mruFileList();
    mru.add(farm);
    mru.add(QStringLiteral("/farms/other.TLD"));
    // The object name carries the position in the list, counted from 0. The demo farm was added
    // first and pushed down by the other file, so it is entry 1.
    auto *entry = m_window->findChild<QAction *>(QStringLiteral("mruFileList1"));
    QVERIFY(entry);
    // The action's data holds the plain path; the text would have the number and doubled "&" in
    // it.
    QCOMPARE(entry->data().toString(), farm);
    entry->trigger();
    QVERIFY(m_window->farmFile().isOpen());
    // The opened file moves up from second place, and the other one stays in the list although it
    // does not exist.
    QCOMPARE(mru.items(), (QStringList{farm, QStringLiteral("/farms/other.TLD")}));
    QVERIFY(m_env->messenger.messages().isEmpty());
}

void TestMainApp::mruClickIgnoredWhileOpenIsDisabled()
{
    const QString farm = m_env->demoFarm();
    MruList &mru = m_window->mruFileList();
    mru.add(farm);
    mru.add(QStringLiteral("/farms/other.TLD"));
    const QStringList before = mru.items();
    // Recent files count as another way to open a file, so they must respect the disabled Open
    // action even though the entry itself can still be triggered.
    action("acFileOpen")->setEnabled(false);
    m_window->findChild<QAction *>(QStringLiteral("mruFileList1"))->trigger();
    // Asks for no farm file object at all, which is stricter than asking whether one is open.
    QVERIFY(!m_window->farmFile().farmFile());
    // A click that was half handled would have moved the farm to the top, so the order must be
    // unchanged as well.
    QCOMPARE(mru.items(), before);
}

void TestMainApp::mruMissingFile_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("file gone") << QString();
    // A removed disk: the folder cannot become the current one.
    QTest::newRow("folder gone") << QStringLiteral("removed-disk/");
}

void TestMainApp::mruMissingFile()
{
    QFETCH(QString, folder);
    // An empty folder places the missing file in the data folder, which exists. Otherwise the path
    // leads into a folder under the root that the test does not create.
    const QString gone =
        (folder.isEmpty() ? m_env->dataDir() : m_env->root() + folder) + QStringLiteral("Gone.TLD");
    m_window->mruFileList().add(gone);
    m_window->findChild<QAction *>(QStringLiteral("mruFileList0"))->trigger();
    // Both "%1" marks are filled by the single arg() call, so the path appears twice in the
    // message.
    QCOMPARE(
        m_env->messenger.texts(),
        QStringList{QStringLiteral("Unable to open %1.\n\nThe database \"%1\" does not exist.").arg(gone)});
    QCOMPARE(m_env->messenger.messages().constFirst().icon, Messenger::Icon::Warning);
    QVERIFY(!m_window->farmFile().farmFile());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("myKornstat"));
    // The failed attempt must not leave the Open dialog pointing at the missing file's folder.
    QCOMPARE(m_window->openDialogSetup().initialDir, m_env->dataDir());
}

void TestMainApp::updater_data()
{
    // "installed" puts an updater program into the program folder, "starts" is the answer the
    // launcher gives, and "ends" tells whether the application then asks to be terminated. That
    // takes both of the others, so "not installed" fails although the launcher would have said
    // yes.
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<bool>("ends");
    QTest::newRow("started") << true << true << true;
    QTest::newRow("not installed") << false << true << false;
    QTest::newRow("does not start") << true << false << false;
}

void TestMainApp::updater()
{
    QFETCH(bool, installed);
    QFETCH(bool, starts);
    QFETCH(bool, ends);
    const QString progDir = m_env->programDir();
    if (installed) {
        QFile exe(progDir + TfrmMainApp::updaterProgramName());
        QVERIFY(exe.open(QIODevice::WriteOnly));
        exe.write("#!/bin/sh\n");
        exe.close();
        // The file gets execute permission like a real program. It is not run, because the
        // launcher records the call instead.
        exe.setPermissions(exe.permissions() | QFileDevice::ExeOwner);
    }
    m_env->launcher.setResult(starts);
    openDemoFarm();
    // Starts as true, so the later check can pass only if terminateRequested really arrived and
    // found the farm file closed.
    bool fileOpenAtLaunch = true;
    // Drops whatever was recorded while the farm was opened, so the counts below belong to the
    // updater. The result set above has to survive this call.
    m_env->launcher.clear();
    QSignalSpy terminate(m_window.get(), &TfrmMainApp::terminateRequested);
    connect(m_window.get(), &TfrmMainApp::terminateRequested, this,
            [&] { fileOpenAtLaunch = m_window->farmFile().isOpen(); });

    action("mnuSoftwareUpdates")->trigger();

    QCOMPARE(terminate.size(), ends ? 1 : 0);
    if (installed) {
        QCOMPARE(m_env->launcher.calls().size(), 1);
        const auto &call = m_env->launcher.calls().constFirst();
        QCOMPARE(call.kind, RecordingProcessLauncher::Call::Kind::Start);
        QCOMPARE(call.program, progDir + TfrmMainApp::updaterProgramName());
        QVERIFY(call.arguments.isEmpty());
        QCOMPARE(call.workingDir, progDir);
        // The farm file is closed before the updater starts.
        QVERIFY(!m_window->farmFile().isOpen());
    } else {
        // Without the program file the launcher is not even asked, yet the user gets the same
        // warning as after a failed start.
        QVERIFY(m_env->launcher.calls().isEmpty());
    }
    if (ends) {
        QVERIFY(!fileOpenAtLaunch);
        QVERIFY(m_env->messenger.messages().isEmpty());
    } else {
        QCOMPARE(m_env->messenger.texts(),
                 QStringList{QStringLiteral(
                     "Unable to start update process.  Please check the Zeph web site for updates.")});
        QCOMPARE(m_env->messenger.messages().constFirst().icon, Messenger::Icon::Warning);
    }
}

void TestMainApp::help()
{
    const QString helpFile = m_env->commonKornstatDir() + QStringLiteral("myKornstat.CHM");
    // F1 (the hidden item), Contents and the hidden help items all open the same file.
    m_window->show();
    // Shortcuts work only in an active window, so the F1 key would be lost if it were sent
    // earlier.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTest::keyClick(m_window.get(), Qt::Key_F1);
    // The help file does not exist yet; the message has to name the full path that was tried, and
    // the launcher must stay unused.
    QCOMPARE(m_env->messenger.texts(),
             QStringList{QStringLiteral("The help file \"%1\" was not found. You may need to re-install the "
                                        "software.")
                             .arg(helpFile)});
    QCOMPARE(m_env->messenger.messages().constFirst().icon, Messenger::Icon::Warning);
    QVERIFY(m_env->launcher.calls().isEmpty());

    QFile file(helpFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("help");
    file.close();
    m_env->messenger.clear();
    action("acHelpContents")->trigger();
    QCOMPARE(m_env->launcher.calls().size(), 1);
    // Help is opened as a document by whatever program handles it, unlike the updater, which is
    // started as a program.
    QCOMPARE(m_env->launcher.calls().constFirst().kind, RecordingProcessLauncher::Call::Kind::Open);
    QCOMPARE(m_env->launcher.calls().constFirst().program, helpFile);
    QVERIFY(m_env->messenger.messages().isEmpty());

    // No program to show it: said so.
    m_env->launcher.setResult(false);
    // The file exists this time but the launcher reports failure, which must lead to a warning
    // that names the file.
    action("acHelpContents")->trigger();
    QCOMPARE(m_env->messenger.messages().size(), 1);
    QVERIFY(m_env->messenger.texts().constFirst().contains(helpFile));
    QCOMPARE(m_env->messenger.messages().constFirst().icon, Messenger::Icon::Warning);
}

void TestMainApp::optionsDatabaseBroken()
{
    // The window already exists at this point. The damage still counts, because the options
    // database is opened on request and not when the window is built.
    QVERIFY(!OptionsDbBuilder::writeDamaged(m_env->programDir()).isEmpty());
    QVERIFY(!m_window->GetOptionsDbIsOpen());
    QVERIFY(!m_window->dmOptionsDb());
    QVERIFY(m_window->optionsDbError().contains(OptionsDbBuilder::fileName()));
    // Repaired: the next call opens it and keeps the module.
    QVERIFY(!OptionsDbBuilder::write(m_env->programDir()).isEmpty());
    // GetOptionsDbIsOpen() tries to open the database when it is not open, and a failed attempt is
    // not remembered. Once it is open, further calls must keep the same module, since others may
    // hold its pointer.
    QVERIFY(m_window->GetOptionsDbIsOpen());
    TdmOptionsDb *module = m_window->dmOptionsDb();
    QVERIFY(module);
    QVERIFY(m_window->GetOptionsDbIsOpen());
    QCOMPARE(m_window->dmOptionsDb(), module);
    QVERIFY(m_window->GetSetupDbIsOpen());
}

void TestMainApp::closeGoesThroughTheFarmFile()
{
    m_window->show();
    openDemoFarm();
    auto *child = m_window->mdiArea()->addSubWindow(new QWidget);
    child->show();
    // close() returns true only if the close event was accepted. By then the farm file object and
    // the child windows have to be gone, not just hidden with the main window.
    QVERIFY(m_window->close());
    QVERIFY(m_window->isTerminating());
    QVERIFY(m_window->isFileClosed());
    QVERIFY(!m_window->farmFile().farmFile());
    QVERIFY(m_window->mdiArea()->subWindowList().isEmpty());
    QVERIFY(!m_window->isVisible());
}

void TestMainApp::nextChildKeysDoNothing()
{
    m_window->show();
    QMdiArea *area = m_window->mdiArea();
    // Two children are needed, because with a single one there would be nothing to switch to.
    QMdiSubWindow *first = area->addSubWindow(new QWidget);
    QMdiSubWindow *second = area->addSubWindow(new QWidget);
    first->show();
    second->show();
    area->setActiveSubWindow(second);
    QCOMPARE(area->activeSubWindow(), second);
    // Ctrl+Tab and Ctrl+F6 are the usual next-child keys. They go to the child window and to the
    // area, since either may hold the focus.
    for (int key : {int(Qt::Key_Tab), int(Qt::Key_F6)}) {
        QTest::keyClick(second, Qt::Key(key), Qt::ControlModifier);
        QTest::keyClick(area, Qt::Key(key), Qt::ControlModifier);
    }
    QCOMPARE(area->activeSubWindow(), second);
    QVERIFY(MainMdiArea::isNextChildKey(QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier)));
}

void TestMainApp::minimumSizeFitsTheScreen_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("expected");
    // The expected size is 800 x 600, cut down in each direction to what the screen offers.
    QTest::newRow("large screen") << QSize(1920, 1040) << QSize(800, 600);
    // 1600 x 1000 at twice the scale, less a panel.
    QTest::newRow("1600x1000 at 2x") << QSize(800, 468) << QSize(800, 468);
    QTest::newRow("narrow too") << QSize(640, 480) << QSize(640, 480);
}

void TestMainApp::minimumSizeFitsTheScreen()
{
    QFETCH(QSize, available);
    QFETCH(QSize, expected);
    m_window->fitMinimumSizeTo(available);
    QCOMPARE(m_window->minimumSize(), expected);
    // The window's contents ask for no more than the screen has either.
    QVERIFY(m_window->minimumSizeHint().height() <= available.height());
    // Asking for 1 x 1 makes Qt stop at the smallest size it allows, so the next lines measure the
    // real lower limit and not just the property.
    m_window->resize(1, 1);
    QVERIFY(m_window->height() <= available.height());
    QVERIFY(m_window->width() <= available.width());
}

void TestMainApp::openDialogShowsItsColumns()
{
    QFile farm(m_env->dataDir() + QStringLiteral("Prairie Demo Farm 2019-2024 year-end.TLD"));
    QVERIFY(farm.open(QIODevice::WriteOnly));
    farm.close();
    QFileDialog dialog(nullptr, QString(), m_env->dataDir(), QStringLiteral("Tillora files (*.TLD *.tld)"));
    // A native dialog has no Qt child widgets, so the tree view looked up below would not be
    // found.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    TfrmMainApp::widenOpenDialog(dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *files = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(files);
    QVERIFY(files->isVisible());
    // The last column stretches to whatever is left, so the header's length
    // says nothing; the columns' own headings must fit side by side.
    QTRY_VERIFY(files->model()->rowCount(files->rootIndex()) > 0);
    // Adds up, for each column, the wider of its heading and its text in the first row. With
    // headings of 50 and 80 and texts of 300 and 60, the need is 300 + 80 = 380. The first row
    // must be loaded by now, hence the wait above.
    int needed = 0;
    for (int column = 0; column < files->header()->count(); ++column)
        needed += qMax(files->header()->sectionSizeHint(column),
                       files->fontMetrics().horizontalAdvance(
                           files->model()->index(0, column, files->rootIndex()).data().toString()));
    // The viewport is the area left for the columns inside the frame and any scroll bar, so the
    // view's own width would be too generous.
    QVERIFY2(files->viewport()->width() >= needed,
             qPrintable(QStringLiteral("%1 < %2").arg(files->viewport()->width()).arg(needed)));
}

// The class with Q_OBJECT is defined in a .cpp file, so the generated moc code has to be included
// here, after the class.
QTEST_MAIN(TestMainApp)
#include "tst_mainapp.moc"
