/*
 * Runs TTlProgramSettings against real INI files, folders and a user store, all laid out under the
 * root of one TestFolders object. A typical test plants values in Tillora.INI, in a network
 * settings file or in the UserStore, constructs the settings, calls GetAllProgramSettings and
 * compares the public fields. Together the tests fix which source wins when several hold the same
 * option, and what is used when none does. The fixture empties its folders before each test, so
 * tests must not count on what an earlier one wrote.
 */
#include "TestFolders.h"
#include "TlProgramSettings.h"

#include "DbProviderProbe.h"
#include "IniFile.h"
#include "SystemIdentity.h"
#include "UserStore.h"
#include "testsupport_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

using TestFiles::emptyFolder;
using TestFiles::touch;

// Carries no switches, so flags such as InHouse stay off; programOptionsFromLocalFile builds its
// own command line to pass /ih.
CommandLine plainCommandLine()
{
    return CommandLine({QStringLiteral("/opt/tillora/myKornstat")});
}

// The tests open their own UserStore with this key to plant or inspect values, so it must equal
// the RegistryKeyName that constructionDefaults checks.
const QString kRegistryKey = QStringLiteral("Software\\Zeph\\Tillora\\2009");

// Restores the default provider probe when a test installed another.
struct ProbeScope
{
    explicit ProbeScope(DbProviderProbe::ProbeFunction probe) { DbProviderProbe::install(std::move(probe)); }
    // An empty function brings the default probe back. Doing it in the destructor also covers a
    // test that returns early from a failed QCOMPARE.
    ~ProbeScope() { DbProviderProbe::install({}); }
};

} // namespace

class TestTlSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void constructionDefaults();
    void programSettingsDefaults();
    void programOptionsFromLocalFile();
    void programOptionsFromRegistry_data();
    void programOptionsFromRegistry();
    void registrySwitchOnlyInNetworkSetIsNotSeen();
    void networkSectionMain();
    void overrideScreenFontSize_data();
    void overrideScreenFontSize();
    void providerProbe_data();
    void providerProbe();
    void installedProbeDecides();
    void setAllProgramSettingsRoundTrip();
    void fileCaching_data();
    void fileCaching();
    void inUseByDesc_data();
    void inUseByDesc();
    void userNameSettings();
    void timeZoneConversion_data();
    void timeZoneConversion();
    void timeZoneUnchangedIdentifierKeepsZone();
    void machineIdIsStable();
    void userLogoFileName();
    void virtualUiDirMovesEveryFolder();

private:
    // Ends in a slash because the settings object reports its folders that way, which lets the
    // tests compare the strings directly.
    QString dir(const char *sub) const { return m_root.filePath(QLatin1String(sub)) + QLatin1Char('/'); }
    QString localIni() const { return dir("common") + QStringLiteral("Tillora/Tillora.INI"); }

    TestFolders m_root;
};

void TestTlSettings::initTestCase()
{
    // When initTestCase fails, Qt Test skips the test functions, so none of them runs without a
    // usable root folder.
    QVERIFY(m_root.isValid());
}

// Qt Test calls this before each test function and each data row. setAllProgramSettingsRoundTrip
// depends on it: it expects no user store key, although tests before it write one.
void TestTlSettings::init()
{
    for (const char *sub : {"program", "common", "personal", "temp", "config", "cache"})
        emptyFolder(dir(sub));
    // Emptying "common" took the Tillora subfolder with it, and the local INI file lives there.
    QDir().mkpath(dir("common") + QStringLiteral("Tillora"));
}

// Looks at the object before anything is read. Two values differ from those after
// GetAllProgramSettings: ShowRemindersAfterOpen is 0 here and 1 there, and ScreenDest is
// rdFancyScreen here and rdPDFScreen there.
void TestTlSettings::constructionDefaults()
{
    const TTlProgramSettings settings(plainCommandLine());
    QCOMPARE(settings.RegistryKeyName, kRegistryKey);
    QCOMPARE(settings.PreviewFontSize, 10);
    QCOMPARE(settings.DocAutoSaveInterval, 10);
    QCOMPARE(settings.ScreenFontSize, 8);
    QCOMPARE(settings.ShowRemindersAfterOpen, 0);
    QCOMPARE(settings.ScreenDest, rdFancyScreen);
    QCOMPARE(settings.DBProvider, QStringLiteral("Microsoft.Jet.OLEDB.4.0"));
    QVERIFY(!settings.EnableFileCaching && settings.FileCacheDirectory.isEmpty() &&
            settings.FileCacheSize == 0);
    QVERIFY(settings.LastFileList.isEmpty());
    QVERIFY(!settings.ShowDetailPurchAndSalesInfo);
    QCOMPARE(settings.LocalINIFileName(), QStringLiteral("Tillora.INI"));
    QCOMPARE(settings.CommonAppDir(), dir("common") + QStringLiteral("Tillora/"));
    QCOMPARE(settings.PersonalDir(), dir("personal") + QStringLiteral("Tillora/"));
    // init() emptied the personal folder, so this subfolder exists because the settings object
    // made it.
    QVERIFY(QFileInfo(settings.PersonalDir()).isDir());
    QCOMPARE(settings.quilletImportDir(), settings.PersonalDir());
    QCOMPARE(settings.timeZoneDescription(), QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    QVERIFY(settings.UserRoles() != nullptr);
    QVERIFY(settings.AzureFileShare() != nullptr);
    // Construction is enough to make the object the one that ZephProgramSettings() returns.
    QCOMPARE(ZephProgramSettings(), &settings);
}

// Reads with no INI file, network file or stored option present, so what comes back are the
// fallbacks of the reading code.
void TestTlSettings::programSettingsDefaults()
{
    TTlProgramSettings settings(plainCommandLine());
    // An empty argument leaves the choice of program folder to the object; networkSectionMain
    // passes a folder, and that becomes ProgDir.
    settings.GetAllProgramSettings(QString());

    QCOMPARE(settings.ProgDir, dir("program"));
    QCOMPARE(settings.GetSetupDBDirectory(), dir("program"));
    QCOMPARE(settings.HelpFile, settings.CommonAppDir() + QStringLiteral("TlHELP.CHM"));
    QCOMPARE(settings.TempDir, settings.PersonalDir());
    QVERIFY(!settings.UserSettingsInRegistry && !settings.NetworkInstall && !settings.InHouse);
    QVERIFY(!settings.AutoSaveEnabled && !settings.BackupEnabled);
    QCOMPARE(settings.ShowRemindersAfterOpen, 1);
    QCOMPARE(settings.GetDataDir(false), settings.PersonalDir());
    QCOMPARE(settings.quilletImportDir(), settings.PersonalDir());
    QCOMPARE(settings.ScreenFontSize, 8);
    QCOMPARE(settings.DocAutoSaveInterval, 10);
    QCOMPARE(settings.DBProvider, QStringLiteral("Microsoft.Jet.OLEDB.4.0"));
    QCOMPARE(settings.ScreenDest, rdPDFScreen);
    QCOMPARE(settings.CheckTestSiteForUpdates(), 0);
    QVERIFY(!settings.AllowTestInstall && !settings.ExcludeReportID && !settings.GenerateSummaryOnFileClose);
    // Without a profile file every user is a loan officer.
    QCOMPARE(settings.UserRoleAsString(SystemIdentity::osUserName()), QStringLiteral("Loan Officer; "));
    // Reading must not create the local file. Its absence also matters to later reads, since a
    // file without [ProgramOptions] sends the options to the user store.
    QVERIFY(!QFileInfo::exists(localIni()));
}

void TestTlSettings::programOptionsFromLocalFile()
{
    // BackupEnabled=2 is there to show that a switch is on at 1 and not at any nonzero value.
    // DefaultDataLocation lacks its final slash, which GetDataDir has to add.
    touch(localIni(), "[ProgramOptions]\nAutoSaveEnabled=1\nBackupEnabled=2\nShowReminders=0\n"
                      "DefaultDataLocation=/srv/farms/%UserName%\nDefaultQuilletDataLocation=/srv/quillet/\n"
                      "ScreenFontSize=11\nDocAutoSaveInterval=5\nAllowTestInstall=1\n"
                      "[Main]\nExcludeReportID=1\nGenerateSummaryOnFileClose=1\nTransformSummaryName=Sum\n"
                      "CheckTestSiteForUpdates=3\n");
    // Ignored while the local file holds the options.
    UserStore(kRegistryKey).writeInteger(QStringLiteral("ScreenFontSize"), 14);

    // The switch is written in lower case, and InHouse must still come out true.
    TTlProgramSettings settings(CommandLine({QStringLiteral("prog"), QStringLiteral("/ih")}));
    settings.GetAllProgramSettings(QString());
    QVERIFY(settings.InHouse);
    QVERIFY(settings.AutoSaveEnabled);
    QVERIFY(!settings.BackupEnabled);
    QCOMPARE(settings.ShowRemindersAfterOpen, 0);
    // With false as the argument the %UserName% placeholder comes back as written, not replaced by
    // a name.
    QCOMPARE(settings.GetDataDir(false), QStringLiteral("/srv/farms/%UserName%/"));
    QCOMPARE(settings.quilletImportDir(), QStringLiteral("/srv/quillet/"));
    QCOMPARE(settings.ScreenFontSize, 11);
    QCOMPARE(settings.DocAutoSaveInterval, 5);
    QVERIFY(settings.AllowTestInstall);
    QVERIFY(settings.ExcludeReportID && settings.GenerateSummaryOnFileClose);
    QCOMPARE(settings.TransformSummaryName, QStringLiteral("Sum"));
    QCOMPARE(settings.CheckTestSiteForUpdates(), 3);
}

// Two separate conditions lead to the user store. In the first row the switch is 1 and outranks
// the file's own font size 9; in the second the switch is 0, but the file has no [ProgramOptions]
// section.
void TestTlSettings::programOptionsFromRegistry_data()
{
    QTest::addColumn<QByteArray>("localFile");
    QTest::newRow("switch set") << QByteArray(
        "[Main]\nUserSettingsInRegistry=1\n[ProgramOptions]\nScreenFontSize=9\n");
    QTest::newRow("no options section") << QByteArray("[Main]\nUserSettingsInRegistry=0\n");
}

void TestTlSettings::programOptionsFromRegistry()
{
    QFETCH(QByteArray, localFile);
    touch(localIni(), localFile);
    UserStore store(kRegistryKey);
    store.writeInteger(QStringLiteral("ScreenFontSize"), 14);
    store.writeInteger(QStringLiteral("BackupEnabled"), 1);
    store.writeString(QStringLiteral("DefaultDataLocation"), QStringLiteral("/srv/data"));

    TTlProgramSettings settings(plainCommandLine());
    settings.GetAllProgramSettings(QString());
    QCOMPARE(settings.ScreenFontSize, 14);
    QVERIFY(settings.BackupEnabled);
    QCOMPARE(settings.GetDataDir(false), QStringLiteral("/srv/data/"));
    // Neither source holds ShowReminders here, so the fallback of 1 applies to the user store as
    // well.
    QCOMPARE(settings.ShowRemindersAfterOpen, 1);
}

// The switch to the user store counts in the local INI file but not in the network file. Font size
// 9 in the local file and 14 in the store tell which source was read.
void TestTlSettings::registrySwitchOnlyInNetworkSetIsNotSeen()
{
    touch(dir("program") + QStringLiteral("NETWORK.SET"), "[Main]\nUserSettingsInRegistry=1\n");
    touch(localIni(), "[ProgramOptions]\nScreenFontSize=9\n");
    UserStore(kRegistryKey).writeInteger(QStringLiteral("ScreenFontSize"), 14);

    TTlProgramSettings settings(plainCommandLine());
    settings.GetAllProgramSettings(QString());
    // The presence of NETWORK.SET in the program folder marks a network installation, even though
    // its switch is passed over.
    QVERIFY(settings.NetworkInstall);
    QVERIFY(!settings.UserSettingsInRegistry);
    QCOMPARE(settings.ScreenFontSize, 9);

    // Read again now that the object knows it is a network installation.
    settings.GetAllProgramSettings(QString());
    QVERIFY(!settings.UserSettingsInRegistry);
    QCOMPARE(settings.ScreenFontSize, 9);
}

// With both files present, the [Main] values and MapVaultLocationsToFolders come from the network
// file, while the user's name and business come from the local one. TransformSummaryName stands in
// both to show that "Net" beats "Local".
void TestTlSettings::networkSectionMain()
{
    const QString farm = dir("temp");
    // Spelled differently from the NETWORK.SET of the previous test; the file is found under both
    // spellings, and GetSettingsFilePath returns the name as it is on disk.
    touch(farm + QStringLiteral("Network.Set"),
          "[Main]\nTransformSummaryName=Net\nCheckTestSiteForUpdates=1\n"
          "[ProgramOptions]\nMapVaultLocationsToFolders=1\n");
    touch(localIni(), "[Main]\nTransformSummaryName=Local\n[Tillora User]\nName=Ann\nOrganization=Farm\n");

    TTlProgramSettings settings(plainCommandLine());
    settings.GetAllProgramSettings(farm);
    QVERIFY(settings.NetworkInstall);
    QCOMPARE(settings.ProgDir, farm);
    QCOMPARE(settings.GetSettingsFilePath(false), farm + QStringLiteral("Network.Set"));
    QCOMPARE(settings.GetSettingsFilePath(true), localIni());
    QCOMPARE(settings.TransformSummaryName, QStringLiteral("Net"));
    QCOMPARE(settings.CheckTestSiteForUpdates(), 1);
    QVERIFY(settings.MapVaultLocationsToFolders);
    QCOMPARE(settings.UserName, QStringLiteral("Ann"));
    QCOMPARE(settings.Business, QStringLiteral("Farm"));
}

void TestTlSettings::overrideScreenFontSize_data()
{
    QTest::addColumn<int>("override");
    QTest::addColumn<int>("expected");
    QTest::newRow("override 10") << 10 << 10;
    // Zero means no override, so the 8 from [ProgramOptions] stays, whereas 10 replaces it.
    QTest::newRow("override 0") << 0 << 8;
}

void TestTlSettings::overrideScreenFontSize()
{
    QFETCH(int, override);
    QFETCH(int, expected);
    touch(localIni(), QByteArray("[ProgramOptions]\nScreenFontSize=8\n[Main]\nOverrideScreenFontSize=") +
                          QByteArray::number(override) + "\n");
    TTlProgramSettings settings(plainCommandLine());
    settings.GetAllProgramSettings(QString());
    QCOMPARE(settings.ScreenFontSize, expected);
}

// Uses the default probe. A provider that is not accepted falls back to Jet: ACE passes when the
// probe file exists and fails without it, and "Bogus" fails even with the file there.
void TestTlSettings::providerProbe_data()
{
    QTest::addColumn<QString>("provider");
    QTest::addColumn<bool>("probeFilePresent");
    QTest::addColumn<QString>("expected");
    const QString jet = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
    QTest::newRow("bogus") << QStringLiteral("Bogus") << true << jet;
    QTest::newRow("empty") << QString() << true << jet;
    QTest::newRow("ace with file") << QStringLiteral("Microsoft.ACE.OLEDB.12.0") << true
                                   << QStringLiteral("Microsoft.ACE.OLEDB.12.0");
    QTest::newRow("ace without file") << QStringLiteral("Microsoft.ACE.OLEDB.12.0") << false << jet;
    QTest::newRow("sqlite") << QStringLiteral("sqlite") << true << QStringLiteral("sqlite");
    // Jet is the fallback itself, so a missing probe file makes no difference to it.
    QTest::newRow("standard without file") << jet << false << jet;
}

void TestTlSettings::providerProbe()
{
    QFETCH(QString, provider);
    QFETCH(bool, probeFilePresent);
    QFETCH(QString, expected);
    touch(localIni(), "[Main]\nDBProvider=" + provider.toUtf8() + "\n");
    if (probeFilePresent)
        touch(dir("program") + QStringLiteral("tlfile.mst"));

    TTlProgramSettings settings(plainCommandLine());
    settings.GetAllProgramSettings(QString());
    QCOMPARE(settings.DBProvider, expected);
}

void TestTlSettings::installedProbeDecides()
{
    QStringList asked;
    // The lambda holds a reference to asked, so asked is declared first and is destroyed after
    // scope has removed the probe.
    ProbeScope scope([&asked](const QString &provider, const QString &file) {
        asked << provider + QLatin1Char('|') + file;
        return provider == QLatin1String("Custom.Provider");
    });
    touch(localIni(), "[Main]\nDBProvider=Custom.Provider\n");
    TTlProgramSettings settings(plainCommandLine());
    settings.GetAllProgramSettings(QString());
    QCOMPARE(settings.DBProvider, QStringLiteral("Custom.Provider"));
    // Comparing the whole list checks three things: the probe ran once, it got the provider name
    // as written in the file, and it got the full path of the probe file.
    QCOMPARE(asked,
             QStringList{QStringLiteral("Custom.Provider|") + dir("program") + QStringLiteral("TlFile.MST")});

    // The standard provider is never probed.
    touch(localIni(), "[Main]\nDBProvider=Microsoft.Jet.OLEDB.4.0\n");
    // The list keeps growing across reads, so it is emptied to see what the second read adds.
    asked.clear();
    settings.GetAllProgramSettings(QString());
    QVERIFY(asked.isEmpty());
}

// One object writes and a second, fresh one reads, so the values must have passed through the
// file. The second part then switches the reader to the user store and checks that the two stores
// stay apart.
void TestTlSettings::setAllProgramSettingsRoundTrip()
{
    TTlProgramSettings writer(plainCommandLine());
    writer.GetAllProgramSettings(QString());
    writer.AutoSaveEnabled = true;
    writer.ScreenFontSize = 12;
    writer.DocAutoSaveInterval = 3;
    writer.SetDataDir(QStringLiteral("/srv/farms/"));
    writer.SetAllProgramSettings();

    const IniFile ini(localIni());
    QCOMPARE(ini.readInteger(QStringLiteral("ProgramOptions"), QStringLiteral("AutoSaveEnabled"), 0), 1);
    // The personal folder is the default: no entry for it.
    QVERIFY(!ini.valueExists(QStringLiteral("ProgramOptions"), QStringLiteral("DefaultQuilletDataLocation")));
    // Without the switch, saving must not even create the user store key.
    QVERIFY(!UserStore(kRegistryKey).keyExists());

    TTlProgramSettings reader(plainCommandLine());
    reader.GetAllProgramSettings(QString());
    QVERIFY(reader.AutoSaveEnabled);
    QCOMPARE(reader.ScreenFontSize, 12);
    QCOMPARE(reader.DocAutoSaveInterval, 3);
    QCOMPARE(reader.GetDataDir(false), QStringLiteral("/srv/farms/"));

    // With the registry switch the options go to the user's store.
    reader.UserSettingsInRegistry = true;
    reader.ScreenFontSize = 15;
    // The personal folder is the default data folder, so saving it has to leave
    // DefaultDataLocation out of the store.
    reader.SetDataDir(reader.PersonalDir());
    reader.SetAllProgramSettings();
    const UserStore store(kRegistryKey);
    QCOMPARE(store.readInteger(QStringLiteral("ScreenFontSize"), 0), 15);
    QVERIFY(!store.valueExists(QStringLiteral("DefaultDataLocation")));
    // The file still holds the writer's 12 while the store has 15, so the second save left the
    // file's options alone.
    QCOMPARE(IniFile(localIni())
                 .readInteger(QStringLiteral("ProgramOptions"), QStringLiteral("ScreenFontSize"), 0),
             12);
}

// Caching turns on when the switch is exactly 1 and the folder exists. A size of 0 or no size then
// becomes 20, and 35 is kept. If caching stays off, size and folder are reported as 0 and empty
// whatever was stored.
void TestTlSettings::fileCaching_data()
{
    QTest::addColumn<int>("enable");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("size"); // -1: no value
    QTest::addColumn<bool>("expectedOn");
    QTest::addColumn<int>("expectedSize");
    const QString cache = QStringLiteral("cache");
    QTest::newRow("off") << 0 << cache << 30 << false << 0;
    QTest::newRow("on, size 0") << 1 << cache << 0 << true << 20;
    QTest::newRow("on, no size") << 1 << cache << -1 << true << 20;
    QTest::newRow("on, size 35") << 1 << cache << 35 << true << 35;
    // init() makes "cache" but not "gone", so this path points to nothing.
    QTest::newRow("on, folder missing") << 1 << QStringLiteral("gone") << 35 << false << 0;
    QTest::newRow("on, no folder") << 1 << QString() << 35 << false << 0;
    QTest::newRow("value 2 is not on") << 2 << cache << 35 << false << 0;
}

void TestTlSettings::fileCaching()
{
    QFETCH(int, enable);
    QFETCH(QString, folder);
    QFETCH(int, size);
    QFETCH(bool, expectedOn);
    QFETCH(int, expectedSize);
    // An empty name stays an empty path; joined to the root it could name a folder that exists,
    // and the "no folder" row would test something else.
    const QString path = folder.isEmpty() ? QString() : m_root.filePath(folder);
    UserStore store(kRegistryKey);
    store.writeInteger(QStringLiteral("EnableFileCaching"), enable);
    store.writeString(QStringLiteral("FileCacheDirectory"), path);
    if (size >= 0)
        store.writeInteger(QStringLiteral("FileCacheSize"), size);

    TTlProgramSettings settings(plainCommandLine());
    // Reads the caching values by itself; GetAllProgramSettings need not run first.
    settings.GetFileCachingSettings();
    QCOMPARE(settings.EnableFileCaching, expectedOn);
    QCOMPARE(settings.FileCacheSize, expectedSize);
    QCOMPARE(settings.FileCacheDirectory, expectedOn ? path : QString());
}

void TestTlSettings::inUseByDesc_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QStringLiteral("ann") << QStringLiteral("farmpc")
                           << QStringLiteral("ann; farmpc");
    // Quotes, apostrophes and ampersands are dropped, not replaced. Taking the & out from between
    // two spaces leaves both, hence the double space in "obrien  co".
    QTest::newRow("stripped") << QStringLiteral("o'brien & \"co\"") << QStringLiteral("pc'&1")
                              << QStringLiteral("obrien  co; pc1");
    // 70 characters of user name and "; " leave 8 of the 80 for the host, so host-name-long is cut
    // to host-nam.
    QTest::newRow("truncated") << QString(70, QLatin1Char('u')) << QStringLiteral("host-name-long")
                               << QString(70, QLatin1Char('u')) + QStringLiteral("; host-nam");
}

void TestTlSettings::inUseByDesc()
{
    QFETCH(QString, user);
    QFETCH(QString, host);
    QFETCH(QString, expected);
    const QString desc = TTlProgramSettings::makeInUseByDesc(user, host);
    QCOMPARE(desc, expected);
    QVERIFY(desc.size() <= 80);
}

// Setting the names also fills InUseByDesc, which is built from the system's user and host names
// and not from "Bob". The reader's copy is empty until GetUserNameSettings runs.
void TestTlSettings::userNameSettings()
{
    TTlProgramSettings writer(plainCommandLine());
    writer.SetUserNameSettings(QStringLiteral("Bob"), QStringLiteral("Bob's Farm"));
    QCOMPARE(writer.InUseByDesc,
             TTlProgramSettings::makeInUseByDesc(SystemIdentity::osUserName(), SystemIdentity::hostName()));

    TTlProgramSettings reader(plainCommandLine());
    QVERIFY(reader.InUseByDesc.isEmpty());
    reader.GetUserNameSettings();
    QCOMPARE(reader.UserName, QStringLiteral("Bob"));
    QCOMPARE(reader.Business, QStringLiteral("Bob's Farm"));
    QCOMPARE(reader.InUseByDesc, writer.InUseByDesc);
    // The current user is the one the system reports, whatever name was saved in the settings.
    QCOMPARE(reader.GetCurrentUserName(), SystemIdentity::osUserName());
}

// Chicago's clocks went forward at 08:00 UTC on 10 March 2024. So 07:30 UTC is still six hours
// ahead of local time and shows as 01:30 CST, while 08:30 UTC is five hours ahead and shows as
// 03:30 CDT.
void TestTlSettings::timeZoneConversion_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QDateTime>("utc");
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<QString>("abbreviation");
    const QDate dstStart(2024, 3, 10);
    QTest::newRow("just after the change")
        << QStringLiteral("America/Chicago") << QDateTime(dstStart, {8, 30}, Qt::UTC)
        << QDateTime(dstStart, {3, 30}, Qt::UTC) << QStringLiteral("CDT");
    QTest::newRow("just before the change")
        << QStringLiteral("America/Chicago") << QDateTime(dstStart, {7, 30}, Qt::UTC)
        << QDateTime(dstStart, {1, 30}, Qt::UTC) << QStringLiteral("CST");
    QTest::newRow("windows identifier")
        << QStringLiteral("Central Standard Time") << QDateTime(dstStart, {8, 30}, Qt::UTC)
        << QDateTime(dstStart, {3, 30}, Qt::UTC) << QStringLiteral("CDT");
    // The tests run with TZ=UTC: an unknown zone shows universal time.
    QTest::newRow("unknown") << QStringLiteral("Nowhere/Atlantis") << QDateTime(dstStart, {8, 30}, Qt::UTC)
                             << QDateTime(dstStart, {8, 30}, Qt::UTC) << QStringLiteral("UTC");
}

void TestTlSettings::timeZoneConversion()
{
    QFETCH(QString, zone);
    QFETCH(QDateTime, utc);
    QFETCH(QDateTime, local);
    QFETCH(QString, abbreviation);
    TTlProgramSettings settings(plainCommandLine());
    settings.SetTimeZoneDescription(zone);
    // The identifier comes back as it was given, even when it is a Windows name or an unknown one.
    QCOMPARE(settings.timeZoneDescription(), zone);

    const QDateTime converted = settings.UTC_AsCurrentTimeZone(utc);
    QCOMPARE(converted.date(), local.date());
    QCOMPARE(converted.time(), local.time());
    // The abbreviation must fit the converted moment, which is how the two Chicago rows get CST
    // and CDT from one zone.
    QCOMPARE(settings.LocalDateTimeAbbr(converted), abbreviation);
}

// Setting the same identifier twice must leave the zone in place. Berlin is one hour ahead of UTC
// in January, so 12:00 becomes 13:00.
void TestTlSettings::timeZoneUnchangedIdentifierKeepsZone()
{
    TTlProgramSettings settings(plainCommandLine());
    settings.SetTimeZoneDescription(QStringLiteral("Europe/Berlin"));
    const QDateTime utc(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC);
    QCOMPARE(settings.UTC_AsCurrentTimeZone(utc).time(), QTime(13, 0));
    settings.SetTimeZoneDescription(QStringLiteral("Europe/Berlin"));
    QCOMPARE(settings.displayTimeZone().id(), QByteArray("Europe/Berlin"));
}

void TestTlSettings::machineIdIsStable()
{
    TTlProgramSettings first(plainCommandLine());
    first.GetAllProgramSettings(QString());
    // This object has read no settings, so equal results show that the ID doesn't depend on
    // GetAllProgramSettings having run.
    const TTlProgramSettings second(plainCommandLine());
    QCOMPARE(first.InUseByMachineID, first.CalcMachineID());
    QCOMPARE(second.CalcMachineID(), first.CalcMachineID());
}

void TestTlSettings::userLogoFileName()
{
    TTlProgramSettings settings(plainCommandLine());
    settings.GetAllProgramSettings(QString());
    const QString common = settings.CommonAppDir() + QStringLiteral("UserLogo.bmp");
    const QString prog = dir("program") + QStringLiteral("UserLogo.bmp");
    QCOMPARE(settings.GetUserLogoFileName(false), common);
    QCOMPARE(settings.GetUserLogoFileName(true), prog);
    touch(common);
    QCOMPARE(settings.GetUserLogoFileName(true), common);
    // The flag is set by hand; the common logo still exists, so the changed answer comes from the
    // flag alone.
    settings.NetworkInstall = true;
    QCOMPARE(settings.GetUserLogoFileName(false), prog);
}

// One call has to redirect personal, data, import and temporary folders together, or a session
// would write partly outside its own folder. The path is given without a final slash and comes
// back with one.
void TestTlSettings::virtualUiDirMovesEveryFolder()
{
    TTlProgramSettings settings(plainCommandLine());
    settings.SetVirtualUiDir(dir("temp") + QStringLiteral("session"));
    const QString session = dir("temp") + QStringLiteral("session/");
    QCOMPARE(settings.virtualUiDir(), session);
    QCOMPARE(settings.PersonalDir(), session);
    QCOMPARE(settings.GetDataDir(false), session);
    QCOMPARE(settings.quilletImportDir(), session);
    QCOMPARE(settings.TempDir, session);
}

QTEST_GUILESS_MAIN(TestTlSettings)
#include "tst_tlsettings.moc"
