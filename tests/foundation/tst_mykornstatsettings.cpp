/*
 * Checks where the program's settings are read from and written to, and how startup reacts to the
 * files it finds. Each test lays out empty folders, adds the files it needs, then builds a
 * settings or program-variables object and inspects the result. Construction already sets defaults
 * and folders; a separate read call fills in what the files hold. A network file in the program
 * folder changes which settings file counts as the shared one, while per-machine values stay in
 * the local file.
 */
#include "myKornstatProgramSettings.h"
#include "myKornstatProgramVars.h"

#include "CrashReporter.h"
#include "IniFile.h"
#include "Messenger.h"
#include "Paths.h"
#include "TestFolders.h"
#include "UserStore.h"
#include "testsupport_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTest>

namespace {

using TestFiles::emptyFolder;
using TestFiles::touch;

// The path given here is not the folder the tests expect as program folder; ProgDir is compared
// with the test's own program directory instead.
CommandLine plainCommandLine()
{
    return CommandLine({QStringLiteral("/opt/kornstat/myKornstat")});
}

// The placeholder takes the full path of the missing file, folder included.
const QString kRequiredText =
    QStringLiteral("The required file \"%1\" was not found. You may need to re-install the software.");

} // namespace

class TestMyKornstatSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void constructionDefaultsAndFolders();
    void programSettingsDefaults();
    void inHouseSwitch_data();
    void inHouseSwitch();
    void networkInstallation();
    void userNameSettingsRoundTrip();
    void programLocationIsWrittenToTheLocalFile();
    void printMarginsDefaults();
    void printMarginsRoundTripUnderAnyLocale();
    void printMarginsBadValuesKeepDefaults();
    void programVarsGlobalStartsEmpty();
    void updaterMode_data();
    void updaterMode();
    void requiredFiles_data();
    void requiredFiles();

private:
    // The trailing slash matters: file names are appended directly, and the folder settings under
    // test are expected to end in a slash too.
    QString dir(const char *sub) const { return m_root.filePath(QLatin1String(sub)) + QLatin1Char('/'); }

    TestFolders m_root;
};

void TestMyKornstatSettings::initTestCase()
{
    // When this check fails, Qt Test runs none of the test functions, so nothing is written below
    // an unusable root.
    QVERIFY(m_root.isValid());
}

void TestMyKornstatSettings::init()
{
    // Runs before each test and each data row, so a network.set or INI file left by one cannot
    // change the outcome of the next.
    for (const char *sub : {"program", "common", "personal", "temp", "config"})
        emptyFolder(dir(sub));
    // The default locale is global to the process, and the margin round trip switches it to
    // German; this puts it back.
    QLocale::setDefault(QLocale::c());
}

void TestMyKornstatSettings::constructionDefaultsAndFolders()
{
    // The reporter must be active before the settings are constructed, as the test expects
    // construction to hand it the personal folder.
    CrashReporter::instance().setActive(true);
    const TmyKornstatProgramSettings settings(plainCommandLine());
    const QString crashOutput = CrashReporter::instance().outputPath();
    // The reporter is a shared instance. It is reset before the first check, because a failing
    // check returns at once and would leave it active for later tests.
    CrashReporter::instance().reset();
    QCOMPARE(settings.RegistryKeyName, QStringLiteral("Software\\Zeph\\myKornstat"));
    QCOMPARE(settings.PreviewFontSize, 10);
    QCOMPARE(settings.ScreenDest, rdFancyScreen);
    QVERIFY(settings.ShowInputGuide && settings.ShowOutputGuide);
    QVERIFY(!settings.AutoSaveEnabled && !settings.BackupEnabled && !settings.BackupNeeded);
    QVERIFY(settings.UserName.isEmpty() && settings.Business.isEmpty() && settings.SendFileURL.isEmpty());
    QCOMPARE(settings.LocalINIFileName(), QStringLiteral("myKornstat.INI"));

    QCOMPARE(settings.CommonAppDir(), dir("common") + QStringLiteral("myKornstat/"));
    QCOMPARE(settings.PersonalDir(), dir("personal") + QStringLiteral("myKornstat/"));
    QVERIFY(QFileInfo(settings.CommonAppDir()).isDir());
    QVERIFY(QFileInfo(settings.PersonalDir()).isDir());
    QCOMPARE(QDir::cleanPath(crashOutput), QDir::cleanPath(settings.PersonalDir()));
    QCOMPARE(ZephProgramSettings(), &settings);
}

void TestMyKornstatSettings::programSettingsDefaults()
{
    TmyKornstatProgramSettings settings(plainCommandLine());
    settings.GetAllProgramSettings(QString());

    QCOMPARE(settings.ProgDir, dir("program"));
    QCOMPARE(settings.HelpFile, settings.CommonAppDir() + QStringLiteral("myKornstat.CHM"));
    QCOMPARE(settings.TempDir, settings.PersonalDir());
    QCOMPARE(settings.NetworkInstall, false);
    QCOMPARE(settings.InHouse, false);
    QCOMPARE(settings.CheckTestSiteForUpdates(), 0);
    // Construction sets rdFancyScreen; reading the program settings changes it to rdPDFScreen.
    QCOMPARE(settings.ScreenDest, rdPDFScreen);
    QCOMPARE(settings.GetSettingsFilePath(false), settings.CommonAppDir() + QStringLiteral("myKornstat.INI"));
    QVERIFY(settings.UserName.isEmpty());
    // Reading settings creates no settings file.
    QVERIFY(!QFileInfo::exists(settings.GetSettingsFilePath(true)));
}

void TestMyKornstatSettings::inHouseSwitch_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("inHouse");
    // The program's own path contains both ih and IH as folder names, so the "none" row also shows
    // that argument 0 is not taken for the switch.
    const QString prog = QStringLiteral("/home/ih/IH/myKornstat");
    QTest::newRow("upper") << QStringList{prog, QStringLiteral("/IH")} << true;
    QTest::newRow("lower") << QStringList{prog, QStringLiteral("/ih")} << true;
    QTest::newRow("dash") << QStringList{prog, QStringLiteral("/B"), QStringLiteral("-Ih")} << true;
    QTest::newRow("none") << QStringList{prog} << false;
    QTest::newRow("inside a path") << QStringList{prog, QStringLiteral("/ihome/farm.TLD")} << false;
    QTest::newRow("longer switch") << QStringList{prog, QStringLiteral("/IHX")} << false;
}

void TestMyKornstatSettings::inHouseSwitch()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, inHouse);
    // The braces are needed: with parentheses this line would declare a function taking a
    // CommandLine parameter named arguments.
    TmyKornstatProgramSettings settings{CommandLine(arguments)};
    settings.GetAllProgramSettings(QString());
    QCOMPARE(settings.InHouse, inHouse);
}

void TestMyKornstatSettings::networkInstallation()
{
    // Written by hand on a file server, possibly in another letter case.
    touch(dir("program") + QStringLiteral("network.set"),
          "[Main]\nCheckTestSiteForUpdates=1\n[myKornstat User]\nName=Network Name\n");
    // This first object serves to create the common folder and supply the path of the local file.
    // The settings under test are built only after both files are in place.
    TmyKornstatProgramSettings local(plainCommandLine());
    IniFile(local.GetSettingsFilePath(true))
        .writeString(QStringLiteral("myKornstat User"), QStringLiteral("Name"), QStringLiteral("Local Name"));

    TmyKornstatProgramSettings settings(plainCommandLine());
    settings.GetAllProgramSettings(QString());
    QVERIFY(settings.NetworkInstall);
    QCOMPARE(settings.GetSettingsFilePath(false), dir("program") + QStringLiteral("network.set"));
    QCOMPARE(settings.GetSettingsFilePath(true), settings.CommonAppDir() + QStringLiteral("myKornstat.INI"));
    QCOMPARE(settings.CheckTestSiteForUpdates(), 1);
    // Both files hold a user name and the local one wins, whereas the update flag, present only in
    // the network file, is taken from there.
    QCOMPARE(settings.UserName, QStringLiteral("Local Name"));

    settings.SetProgramLocation();
    QCOMPARE(IniFile(settings.GetSettingsFilePath(true))
                 .readString(QStringLiteral("Main"), QStringLiteral("ProgramLocation")),
             dir("program"));
    // The program location belongs to the local file even in a network installation, so the shared
    // file must stay without it.
    QVERIFY(!IniFile(dir("program") + QStringLiteral("network.set"))
                 .valueExists(QStringLiteral("Main"), QStringLiteral("ProgramLocation")));
}

void TestMyKornstatSettings::userNameSettingsRoundTrip()
{
    TmyKornstatProgramSettings writer(plainCommandLine());
    writer.SetUserNameSettings(QStringLiteral("Ann Smith"), QStringLiteral("Smith Farms, Inc."));
    QCOMPARE(writer.UserName, QStringLiteral("Ann Smith"));
    IniFile(writer.GetSettingsFilePath(true))
        .writeString(QStringLiteral("myKornstat User"), QStringLiteral("SerialNumber"),
                     QStringLiteral("KS-0042"));

    // A second object is used so that the values must come from the file and not from the writer's
    // members. The comma in the business name has to come back intact.
    TmyKornstatProgramSettings reader(plainCommandLine());
    reader.GetUserNameSettings();
    QCOMPARE(reader.UserName, QStringLiteral("Ann Smith"));
    QCOMPARE(reader.Business, QStringLiteral("Smith Farms, Inc."));
    QCOMPARE(reader.SerialNumber(), QStringLiteral("KS-0042"));
}

void TestMyKornstatSettings::programLocationIsWrittenToTheLocalFile()
{
    TmyKornstatProgramSettings settings(plainCommandLine());
    settings.GetAllProgramSettings(QString());
    settings.SetProgramLocation();
    // Getting /x/ back would mean the argument was returned in place of the recorded location.
    QCOMPARE(settings.GetProgramLocation(QStringLiteral("/x/")), dir("program"));
}

void TestMyKornstatSettings::printMarginsDefaults()
{
    const TmyKornstatProgramSettings settings(plainCommandLine());
    double top = 0, bottom = 0, left = 0, right = 0;
    QString font;
    settings.GetPrintMargins(top, bottom, left, right, font);
    QCOMPARE(top, 0.5);
    QCOMPARE(bottom, 0.5);
    QCOMPARE(left, 0.3);
    QCOMPARE(right, 0.5);
    QCOMPARE(font, QStringLiteral("Arial"));
    // Reading the margins must not create the key as a side effect.
    QVERIFY(!UserStore(settings.RegistryKeyName).keyExists());
}

void TestMyKornstatSettings::printMarginsRoundTripUnderAnyLocale()
{
    // German writes a decimal comma, yet the stored text must keep the point. Otherwise the same
    // setting would be stored differently depending on the user's locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TmyKornstatProgramSettings settings(plainCommandLine());
    settings.SetPrintMargins(0.75, 1.25, 0.4, 0.6, QStringLiteral("Liberation Serif"));

    const UserStore store(QStringLiteral("Software\\Zeph\\myKornstat"));
    QCOMPARE(store.readString(QStringLiteral("TopMargin")).trimmed(), QStringLiteral("0.75"));
    // The text has two decimals and a leading blank, which the reader must tolerate.
    QCOMPARE(store.readString(QStringLiteral("LeftMargin")), QStringLiteral(" 0.40"));

    double top = 0, bottom = 0, left = 0, right = 0;
    QString font;
    settings.GetPrintMargins(top, bottom, left, right, font);
    QCOMPARE(top, 0.75);
    QCOMPARE(bottom, 1.25);
    QCOMPARE(left, 0.4);
    QCOMPARE(right, 0.6);
    QCOMPARE(font, QStringLiteral("Liberation Serif"));
}

void TestMyKornstatSettings::printMarginsBadValuesKeepDefaults()
{
    // Each value fails or passes on its own. The texts "wide" and "0.7in" are rejected whole, so
    // RightMargin stays 0.5 and does not become 0.7. The blanks and comma of " 0,80 " are accepted
    // as 0.8, although init has set the C locale. An empty margin and a blank font fall back to
    // their defaults.
    UserStore store(QStringLiteral("Software\\Zeph\\myKornstat"));
    store.writeString(QStringLiteral("LeftMargin"), QStringLiteral("wide"));
    store.writeString(QStringLiteral("RightMargin"), QStringLiteral("0.7in"));
    store.writeString(QStringLiteral("TopMargin"), QStringLiteral(" 0,80 "));
    store.writeString(QStringLiteral("BottomMargin"), QString());
    store.writeString(QStringLiteral("PrintFont"), QStringLiteral("   "));

    const TmyKornstatProgramSettings settings(plainCommandLine());
    double top = 0, bottom = 0, left = 0, right = 0;
    QString font;
    settings.GetPrintMargins(top, bottom, left, right, font);
    QCOMPARE(left, 0.3);
    QCOMPARE(right, 0.5);
    QCOMPARE(top, 0.8);
    QCOMPARE(bottom, 0.5);
    QCOMPARE(font, QStringLiteral("Arial"));
}

void TestMyKornstatSettings::programVarsGlobalStartsEmpty()
{
    QVERIFY(myKornstatProgramVars == nullptr);
    TmyKornstatProgramVars vars(plainCommandLine());
    QVERIFY(vars.Settings() != nullptr);
    QCOMPARE(ZephProgramSettings(), vars.Settings());
    // Constructing the object registers its settings globally, but leaves the global pointer to
    // the program variables null.
    QVERIFY(myKornstatProgramVars == nullptr);
}

void TestMyKornstatSettings::updaterMode_data()
{
    QTest::addColumn<QString>("recorded");
    QTest::addColumn<bool>("networkSetBesideUpdater");
    QTest::addColumn<QString>("expectedProgDir");
    // A null string means no entry is written at all, while the empty string in the next row
    // writes an entry without a value. An empty expected folder stands for the test's program
    // folder.
    QTest::newRow("no location") << QString() << false << QString();
    QTest::newRow("empty location") << QStringLiteral("") << false << QString();
    QTest::newRow("recorded") << QStringLiteral("/opt/kornstat/") << false
                              << QStringLiteral("/opt/kornstat/");
    QTest::newRow("network beside updater")
        << QStringLiteral("/opt/kornstat/") << true << QStringLiteral("/opt/kornstat/");
}

void TestMyKornstatSettings::updaterMode()
{
    QFETCH(QString, recorded);
    QFETCH(bool, networkSetBesideUpdater);
    QFETCH(QString, expectedProgDir);
    if (expectedProgDir.isEmpty())
        expectedProgDir = dir("program");
    // No settings object exists yet to create this folder, and the INI file has to be in place
    // before the program variables are built.
    QVERIFY(QDir().mkpath(dir("common") + QStringLiteral("myKornstat")));
    if (!recorded.isNull())
        IniFile(dir("common") + QStringLiteral("myKornstat/myKornstat.INI"))
            .writeString(QStringLiteral("Main"), QStringLiteral("ProgramLocation"), recorded);
    // The network file lies in the test's program folder while the recorded location is
    // /opt/kornstat/. NetworkInstall must still become true, so that folder is searched as well as
    // the recorded one being used as ProgDir.
    if (networkSetBesideUpdater)
        touch(dir("program") + QStringLiteral("NETWORK.SET"), "[Main]\n");

    RecordingMessenger messenger;
    MessengerScope scope(messenger);
    TmyKornstatProgramVars vars(plainCommandLine());
    // None of the required files has been created, yet this must succeed without a message. With
    // false as second argument, as in requiredFiles, a missing file makes it fail.
    QVERIFY(vars.Initialize(true, true));
    QCOMPARE(vars.Settings()->ProgDir, expectedProgDir);
    QCOMPARE(vars.Settings()->NetworkInstall, networkSetBesideUpdater);
    QCOMPARE(vars.Settings()->ScreenDest, rdPDFScreen);
    QVERIFY(messenger.messages().isEmpty());
}

void TestMyKornstatSettings::requiredFiles_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("missing");
    QTest::newRow("all present") << QStringList{"TlLists.MST", "myKornstatOpts.mdb", "TlSetup.MST"}
                                 << QString();
    QTest::newRow("other letter case")
        << QStringList{"tllists.mst", "MYKORNSTATOPTS.MDB", "TlSetup.mst"} << QString();
    // Two files are missing but one name is expected, because the check stops at the first gap and
    // TlLists.MST comes before TlSetup.MST.
    QTest::newRow("lists and setup missing")
        << QStringList{"myKornstatOpts.mdb"} << QStringLiteral("TlLists.MST");
    QTest::newRow("none") << QStringList{} << QStringLiteral("TlLists.MST");
    QTest::newRow("options missing") << QStringList{"TlLists.MST", "TlSetup.MST"}
                                     << QStringLiteral("myKornstatOpts.mdb");
    QTest::newRow("setup missing") << QStringList{"tllists.mst", "myKornstatOpts.mdb"}
                                   << QStringLiteral("TlSetup.MST");
}

void TestMyKornstatSettings::requiredFiles()
{
    QFETCH(QStringList, present);
    QFETCH(QString, missing);
    for (const QString &name : present)
        touch(dir("program") + name);

    // The recorder takes the messages so they can be inspected. It is declared before the scope
    // that refers to it, and so outlives it.
    RecordingMessenger messenger;
    MessengerScope scope(messenger);
    TmyKornstatProgramVars vars(plainCommandLine());
    const bool ok = vars.Initialize(true, false);

    QCOMPARE(vars.Settings()->ProgDir, dir("program"));
    if (missing.isEmpty()) {
        QVERIFY(ok);
        QVERIFY(messenger.messages().isEmpty());
        return;
    }
    QVERIFY(!ok);
    QCOMPARE(messenger.messages().size(), 1);
    QCOMPARE(messenger.messages().first().icon, Messenger::Icon::Error);
    // The reported name has the expected spelling and the full program folder in front of it.
    QCOMPARE(messenger.messages().first().text, kRequiredText.arg(dir("program") + missing));
}

QTEST_GUILESS_MAIN(TestMyKornstatSettings)
#include "tst_mykornstatsettings.moc"
