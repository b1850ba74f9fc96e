/*
 * Takes MainProgram through its two steps, prepare() and then RunMainProgram(), on program files
 * written by a MainAppTestEnv. A missing required file already stops prepare(), while a database
 * that exists but cannot be opened is reported only by RunMainProgram(), which then returns
 * without entering the loop. The message loop is passed in as a function, so a test can count its
 * calls or work the main window from inside it. Messages go to the environment's messenger, where
 * their number and wording are compared. The program also sets two program-wide pointers, which
 * must be null again once it is destroyed.
 */
#include "testsupport_mainapp.h"

#include "CommandLine.h"
#include "IniFile.h"
#include "MainProgram.h"
#include "MruList.h"
#include "OptionsDbBuilder.h"
#include "TlProgramVars.h"
#include "VersionInfo.h"
#include "dmMSTFileClient.h"
#include "dmTlMSTFileServer.h"
#include "frmAboutBox.h"
#include "frmCalc2006.h"
#include "frmMainApp.h"
#include "myKornstatProgramVars.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

// The start-up of myKornstat: each road that ends it early, with the one
// message the user gets, and the road to the message loop.
class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requiredFileMissing_data();
    void requiredFileMissing();
    void optionsDatabaseDoesNotOpen_data();
    void optionsDatabaseDoesNotOpen();
    void setupDatabaseDoesNotOpen();
    void runsTheLoopWithTheMainWindow();
    void aboutBoxAndCalculatorMadeOnFirstUse();
    void programLocationFollowsTheProgram();
    void titlesNameTheProgramOnce();

private:
    static QString requiredText(const QString &path)
    {
        // Compared as a whole with the message shown, so the wording must match to the last
        // character.
        return QStringLiteral(
                   "The required file \"%1\" was not found. You may need to re-install the software.")
            .arg(path);
    }
    static MainProgram::Outcome run(MainProgram &program, int &loops)
    {
        // The counter stands in for the message loop: it returns at once, and a count of 0 proves
        // that the start ended before the loop.
        return program.RunMainProgram([&loops] { ++loops; });
    }
};

void TestStartup::requiredFileMissing_data()
{
    QTest::addColumn<QString>("missing");
    // Whether the master lists database is expected to be connected by the time prepare() gives
    // up.
    QTest::addColumn<bool>("tilloraSideOpened");
    // The Tillora side checks first; the benchmark side's files after it.
    QTest::newRow("master lists") << QStringLiteral("TlLists.MST") << false;
    QTest::newRow("options database") << QStringLiteral("myKornstatOpts.mdb") << true;
    QTest::newRow("setup database") << QStringLiteral("TlSetup.MST") << true;
}

void TestStartup::requiredFileMissing()
{
    QFETCH(QString, missing);
    QFETCH(bool, tilloraSideOpened);
    MainAppTestEnv env;
    QVERIFY(env.isValid());
    // The list names the files to leave out; the other tests pass none and get a complete set.
    QVERIFY(env.writeProgramFiles({missing}));
    {
        // The inner block destroys the program before the pointer checks at the end, while env,
        // declared outside it, outlives the program.
        MainProgram program(CommandLine({QStringLiteral("myKornstat")}));
        QVERIFY(!program.prepare());
        // Comparing the whole list also proves that there was only one message. The path is joined
        // without a separator, so programDir() has to end with one.
        QCOMPARE(env.messenger.texts(), QStringList{requiredText(env.programDir() + missing)});
        QCOMPARE(env.messenger.messages().constFirst().icon, Messenger::Icon::Error);
        QCOMPARE(program.tlVars()->masterListsDbServer()->Connected(), tilloraSideOpened);
        QVERIFY(!program.frmMainApp());
        int loops = 0;
        // Running after a failed prepare() is allowed: it reports NotStarted and leaves the loop
        // alone.
        QCOMPARE(run(program, loops), MainProgram::Outcome::NotStarted);
        QCOMPARE(loops, 0);
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
        // Nothing was written for the updater on a failed start.
        QVERIFY(IniFile(env.commonKornstatDir() + QStringLiteral("myKornstat.INI"))
                    .readString(QStringLiteral("Main"), QStringLiteral("ProgramLocation"), {})
                    .isEmpty());
    }
    QVERIFY(!myKornstatProgramVars);
    QVERIFY(!TlProgramVars);
}

void TestStartup::optionsDatabaseDoesNotOpen_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("not a database") << QStringLiteral("text");
    QTest::newRow("damaged") << QStringLiteral("damaged");
    QTest::newRow("table missing") << QStringLiteral("table");
}

void TestStartup::optionsDatabaseDoesNotOpen()
{
    QFETCH(QString, kind);
    MainAppTestEnv env;
    QVERIFY(env.isValid());
    QVERIFY(env.writeProgramFiles());
    // All three kinds leave a file under this name, so the check for required files passes and the
    // trouble shows only on opening.
    const QString options = env.programDir() + OptionsDbBuilder::fileName();
    if (kind == QLatin1String("text"))
        QVERIFY(!OptionsDbBuilder::writeNotADatabase(env.programDir()).isEmpty());
    else if (kind == QLatin1String("damaged"))
        QVERIFY(!OptionsDbBuilder::writeDamaged(env.programDir()).isEmpty());
    else
        QVERIFY(OptionsDbBuilder::writeFile(options, {{QStringLiteral("SpecialSorts")}, {}}));

    MainProgram program(CommandLine({QStringLiteral("myKornstat")}));
    QVERIFY(program.prepare());
    // Nothing is reported yet, so the single message counted below must come from
    // RunMainProgram().
    QVERIFY(env.messenger.messages().isEmpty());
    int loops = 0;
    QCOMPARE(run(program, loops), MainProgram::Outcome::DatabasesNotOpen);
    QCOMPARE(loops, 0);
    QVERIFY(!program.frmMainApp());
    QVERIFY(!program.frmAboutBox());
    QCOMPARE(env.messenger.messages().size(), 1);
    QCOMPARE(env.messenger.messages().constFirst().icon, Messenger::Icon::Error);
    // Only the beginning is compared, so the test does not depend on any detail that follows the
    // file name.
    QVERIFY2(env.messenger.texts().constFirst().startsWith(
                 QStringLiteral("Unable to open the options database \"%1\".").arg(options)),
             qPrintable(env.messenger.texts().constFirst()));
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestStartup::setupDatabaseDoesNotOpen()
{
    MainAppTestEnv env;
    QVERIFY(env.isValid());
    QVERIFY(env.writeProgramFiles());
    // The good setup file is overwritten after the full set is written, so it is present but
    // unreadable as a database. It must be closed before the program starts, or the text might
    // still sit in the buffer.
    QFile setup(env.programDir() + QStringLiteral("TlSetup.MST"));
    QVERIFY(setup.open(QIODevice::WriteOnly | QIODevice::Truncate));
    setup.write("this is no database");
    setup.close();

    MainProgram program(CommandLine({QStringLiteral("myKornstat")}));
    QVERIFY(program.prepare());
    int loops = 0;
    QCOMPARE(run(program, loops), MainProgram::Outcome::DatabasesNotOpen);
    QCOMPARE(loops, 0);
    QVERIFY(!program.frmMainApp());
    // The options database opened; it is not the one blamed.
    for (const QString &text : env.messenger.texts())
        QVERIFY(!text.contains(QStringLiteral("options database")));
    // The setup database is: one error box names it.
    QCOMPARE(env.messenger.texts().size(), 1);
    QVERIFY(env.messenger.texts().constFirst().startsWith(
        QStringLiteral("Unable to open the setup database \"%1TlSetup.MST\".").arg(env.programDir())));
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

// The demo's road: start-up, then the demo farm from the recently-used
// list. With KORNSTAT_SCREENSHOT_DIR set, the window is saved as a picture:
//   KORNSTAT_SCREENSHOT_DIR=/tmp/shots ctest -R tst_startup
void TestStartup::runsTheLoopWithTheMainWindow()
{
    MainAppTestEnv env;
    QVERIFY(env.isValid());
    QVERIFY(env.writeProgramFiles());
    const QString farm = env.demoFarm();
    QVERIFY(!farm.isEmpty());
    // The farm has to be in the list before the program starts, so that the window's first
    // recently-used entry is this farm.
    MruList(MruList::programKeyPath()).add(farm);
    {
        MainProgram program(CommandLine({QStringLiteral("myKornstat")}));
        QVERIFY(program.prepare());
        // While the program lives, the program-wide pointers refer to the very objects it owns.
        QCOMPARE(myKornstatProgramVars, program.kornstatVars());
        QCOMPARE(TlProgramVars, program.tlVars());
        int loops = 0;
        // What the loop sees is stored in these variables and checked afterwards, because a failed
        // check inside a lambda returns only from the lambda and not from the test.
        bool shownInLoop = false;
        QString producer;
        QList<bool> reportsEnabled;
        const auto outcome = program.RunMainProgram([&] {
            ++loops;
            TfrmMainApp *window = program.frmMainApp();
            shownInLoop = window->isVisible();
            // trigger() runs the connected slots before it returns, so the producer text and the
            // report actions can be read straight after it.
            window->findChild<QAction *>(QStringLiteral("mruFileList0"))->trigger();
            producer = window->findChild<QPlainTextEdit *>(QStringLiteral("mmoProducerInfo"))->toPlainText();
            for (const char *name : {"acFarmRep", "acCropRep", "acLvstRep"})
                reportsEnabled << window->findChild<QAction *>(QLatin1String(name))->isEnabled();
            const QString shots = qEnvironmentVariable("KORNSTAT_SCREENSHOT_DIR");
            if (!shots.isEmpty()) {
                QDir().mkpath(shots);
                window->resize(1024, 720);
                // Lets the resize and the layout take effect before the picture is taken.
                QCoreApplication::processEvents();
                window->grab().save(shots + QStringLiteral("/mykornstat-demo-start.png"));
            }
        });
        QCOMPARE(outcome, MainProgram::Outcome::Ran);
        QCOMPARE(loops, 1);
        QVERIFY(shownInLoop);
        QVERIFY(producer.startsWith(QStringLiteral("Dana Sample\n")));
        // With a farm file open: the farm, crop and livestock comparisons.
        QCOMPARE(reportsEnabled, (QList<bool>{true, true, true}));
        QVERIFY(env.messenger.messages().isEmpty());
        // The window outlasts the loop and goes only with the program, so it can still be examined
        // here.
        TfrmMainApp *window = program.frmMainApp();
        QCOMPARE(window->windowTitle(), QStringLiteral("myKornstat [Prairie Demo Farm]"));
        QVERIFY(window->dmOptionsDb());
        QVERIFY(window->dmKornstatDb());
        // The benchmark side initialised last: its help file is the one in use.
        QCOMPARE(program.kornstatVars()->Settings()->HelpFile,
                 env.commonKornstatDir() + QStringLiteral("myKornstat.CHM"));
    }
    // Everything freed, the program-wide pointers cleared.
    QVERIFY(!myKornstatProgramVars);
    QVERIFY(!TlProgramVars);
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

// Neither is made at start; the first request makes it, with the texts it
// always had, and every later request shows that same dialog.
void TestStartup::aboutBoxAndCalculatorMadeOnFirstUse()
{
    MainAppTestEnv env;
    QVERIFY(env.isValid());
    QVERIFY(env.writeProgramFiles());
    MainProgram program(CommandLine({QStringLiteral("myKornstat")}));
    QVERIFY(program.prepare());
    QVERIFY(!program.frmAboutBox());
    QVERIFY(!program.frmCalc2006());
    QList<QDialog *> shown;
    QString version;
    // Opening a modal dialog blocks until it closes, so the timer is set first. It fires inside
    // the dialog's own event loop, notes the dialog and its version text, and rejects it, which
    // lets open() return. Set after open(), it would never get its turn.
    const auto runModal = [&](const std::function<void()> &open) {
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // A null is recorded as well, so a dialog that did not appear shows up as a wrong
            // entry in the comparisons below.
            shown.append(dialog);
            if (!dialog)
                return;
            // Only a dialog with this label changes the version, so the text from the about box
            // survives the later calculator.
            if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("lblVersion")))
                version = label->text();
            dialog->reject();
        });
        open();
    };
    const auto outcome = program.RunMainProgram([&] {
        TfrmMainApp *window = program.frmMainApp();
        QVERIFY(!program.frmAboutBox());
        QAction *about = window->findChild<QAction *>(QStringLiteral("mnuAbout"));
        QVERIFY(about);
        runModal([about] { about->trigger(); });
        runModal([about] { about->trigger(); });
        // Showing the about box must not create the calculator as a side effect.
        QVERIFY(!program.frmCalc2006());
        runModal([window] { window->showCalculator(); });
    });
    QCOMPARE(outcome, MainProgram::Outcome::Ran);
    // Also catches a check that failed inside the loop function: it would have left early, with
    // fewer than three dialogs recorded.
    QCOMPARE(shown.size(), 3);
    QVERIFY(program.frmAboutBox());
    // The cast gives both sides the same pointer type, which QCOMPARE needs.
    QCOMPARE(shown.at(0), static_cast<QDialog *>(program.frmAboutBox()));
    QCOMPARE(shown.at(1), shown.at(0));
    QCOMPARE(shown.at(0)->objectName(), QStringLiteral("frmAboutBox"));
    QVERIFY2(version.startsWith(QStringLiteral("Release %1, ").arg(VersionInfo::currentVersion())),
             qPrintable(version));
    QVERIFY(program.frmCalc2006());
    QCOMPARE(shown.at(2), static_cast<QDialog *>(program.frmCalc2006()));
    QCOMPARE(shown.at(2)->objectName(), QStringLiteral("frmCalc2006"));
    QVERIFY(env.messenger.messages().isEmpty());
}

void TestStartup::programLocationFollowsTheProgram()
{
    MainAppTestEnv env;
    QVERIFY(env.isValid());
    // One object serves both rounds and is made before either start, so each readString() has to
    // see what the latest start wrote.
    const IniFile ini(env.commonKornstatDir() + QStringLiteral("myKornstat.INI"));
    // The second round starts from another folder with the first one's entry still in the file, so
    // the old location must be replaced and not merely filled in when empty.
    for (const QString &folder : {QStringLiteral("first"), QStringLiteral("moved")}) {
        // The folder is chosen before the files are written, so that they land in the new place.
        const QString programDir = env.useProgramDir(folder);
        QVERIFY(env.writeProgramFiles());
        MainProgram program(CommandLine({QStringLiteral("myKornstat")}));
        QVERIFY(program.prepare());
        // prepare() alone records the location; the message loop is not needed for it.
        QCOMPARE(ini.readString(QStringLiteral("Main"), QStringLiteral("ProgramLocation"), {}), programDir);
    }
}

void TestStartup::titlesNameTheProgramOnce()
{
    setProgramIdentity();
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("myKornstat"));
    // An explicit display name is appended by the window system to every
    // window title; unset, it only mirrors the program's name.
    QCoreApplication::setApplicationName(QStringLiteral("renamed"));
    // Qt falls back to the application name when no display name is set. An explicit one would
    // have stayed "myKornstat" after the renaming, so "renamed" here proves that none was set.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("renamed"));
    // Puts the real name back, and shows that a second call still leaves the display name
    // following it.
    setProgramIdentity();
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("myKornstat"));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
