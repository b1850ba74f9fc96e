/*
 * Checks TZephProgramSettings through a subclass that fixes the INI path and the user name, so the
 * results do not depend on the account running the test. Qt Test calls initTestCase once to make
 * the folders, then init before each test function and each data row to clear what the previous
 * one left. The tests build short-lived settings objects and compare the returned values with what
 * lies on disk. The pointer behind ZephProgramSettings() is shared state, so those objects stay
 * local to a test.
 */
#include "TestFolders.h"
#include "ZephProgramSettings.h"

#include "UserStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

// A settings object over one INI file with a chosen user name.
class TestSettings final : public TZephProgramSettings
{
public:
    explicit TestSettings(QString iniPath)
        : TZephProgramSettings(CommandLine()), m_iniPath(std::move(iniPath))
    {
        // Each object of this class uses the same key, which lets a second object read what the
        // first one stored.
        RegistryKeyName = QStringLiteral("Software\\Zeph\\SettingsTest");
    }

    QString GetSettingsFilePath(bool) const override { return m_iniPath; }
    QString GetCurrentUserName() const override { return user; }

    using TZephProgramSettings::deleteIniKey;
    using TZephProgramSettings::deleteRegValue;
    using TZephProgramSettings::iniSectionExists;
    using TZephProgramSettings::readIniInteger;
    using TZephProgramSettings::readIniString;
    using TZephProgramSettings::readRegInteger;
    using TZephProgramSettings::readRegString;
    using TZephProgramSettings::writeIniInteger;
    using TZephProgramSettings::writeIniString;
    using TZephProgramSettings::writeRegInteger;
    using TZephProgramSettings::writeRegString;

    // Returned by GetCurrentUserName at call time, so a test can change it after construction and
    // before GetDataDir(true).
    QString user = QStringLiteral("ann");

private:
    QString m_iniPath;
};

// A failed QVERIFY returns from this helper only: the failure is recorded, but the calling test
// goes on. The QFile destructor closes the file, so the content is written out once the helper
// returns.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

} // namespace

class TestZephProgramSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void defaultsOfTheBase();
    void singletonIsTheNewestLiveObject();
    void dataDirSubstitution_data();
    void dataDirSubstitution();
    void dataDirWithUnsafeUserName_data();
    void dataDirWithUnsafeUserName();
    void dataDirLinkToFolderCountsAsExisting();
    void localSettingsDefaultsCreateNothing();
    void localSettingsRoundTrip();
    void registryAccessors();
    void iniAccessors();
    void programLocation_data();
    void programLocation();

private:
    TestFolders m_root;
    QString m_ini;
};

void TestZephProgramSettings::initTestCase()
{
    QVERIFY(m_root.isValid());
    QVERIFY(m_root.makeFolders());
    QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("data")));
    m_ini = m_root.filePath(QStringLiteral("common/test.INI"));
}

// registryAccessors expects no store file although localSettingsRoundTrip, which runs before it,
// leaves one, so the tests depend on this clearing. The data folder comes back empty, so data/ann
// cannot exist before a test makes it.
void TestZephProgramSettings::init()
{
    QFile::remove(m_ini);
    QDir(m_root.filePath(QStringLiteral("config"))).removeRecursively();
    QDir(m_root.filePath(QStringLiteral("data"))).removeRecursively();
    QDir(m_root.path()).mkpath(QStringLiteral("data"));
}

void TestZephProgramSettings::defaultsOfTheBase()
{
    const TestSettings settings(m_ini);
    QCOMPARE(settings.ScreenDest, rdScreen);
    QCOMPARE(settings.AllowTestInstall, false);
    QCOMPARE(settings.NetworkInstall, false);
    QCOMPARE(settings.InHouse, false);
    QCOMPARE(settings.PreviewFontSize, 0);
    QVERIFY(settings.ProgDir.isEmpty());
    QVERIFY(settings.GetDataDir(false).isEmpty());
}

// Construction makes an object the current one; destruction clears the pointer only if that object
// is still current. The unique_ptrs let the test destroy objects in an order that plain locals
// could not give.
void TestZephProgramSettings::singletonIsTheNewestLiveObject()
{
    QVERIFY(ZephProgramSettings() == nullptr);
    auto older = std::make_unique<TestSettings>(m_ini);
    QCOMPARE(ZephProgramSettings(), older.get());
    auto newer = std::make_unique<TestSettings>(m_ini);
    QCOMPARE(ZephProgramSettings(), newer.get());

    older.reset();
    QCOMPARE(ZephProgramSettings(), newer.get());
    // Destroying the current one does not fall back to any older object.
    auto another = std::make_unique<TestSettings>(m_ini);
    auto newest = std::make_unique<TestSettings>(m_ini);
    newest.reset();
    QVERIFY(ZephProgramSettings() == nullptr);
    another.reset();
    newer.reset();
    QVERIFY(ZephProgramSettings() == nullptr);
}

// Both columns are relative to the test root. The placeholder matches in any letter case and at
// both places in the last row, and a final slash is kept. That last row also needs several missing
// folder levels made in one call.
void TestZephProgramSettings::dataDirSubstitution_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");

    QTest::newRow("lower case at the end") << QStringLiteral("data/%username%") << QStringLiteral("data/ann");
    QTest::newRow("mixed case with delimiter")
        << QStringLiteral("data/%UserName%/") << QStringLiteral("data/ann/");
    QTest::newRow("twice") << QStringLiteral("data/%USERNAME%/x/%UserName%")
                           << QStringLiteral("data/ann/x/ann");
}

void TestZephProgramSettings::dataDirSubstitution()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    TestSettings settings(m_ini);
    const QString root = m_root.path() + QLatin1Char('/');
    settings.SetDataDir(root + stored);

    // With false the stored text comes back with its placeholder, and the next check shows that no
    // folder was made.
    QCOMPARE(settings.GetDataDir(false), root + stored);
    QVERIFY(!QFileInfo(root + expected).exists());
    QCOMPARE(settings.GetDataDir(true), root + expected);
    QVERIFY(QFileInfo(root + expected).isDir());
    // A second call finds the folder and answers the same.
    QCOMPARE(settings.GetDataDir(true), root + expected);
}

// With ".." the stored path would turn into data/../files, which lies beside data, and "a/b" would
// add a folder level. "x..y" is refused too, although it is a single path component.
void TestZephProgramSettings::dataDirWithUnsafeUserName_data()
{
    QTest::addColumn<QString>("user");
    QTest::newRow("empty") << QString();
    QTest::newRow("blank") << QStringLiteral("  ");
    QTest::newRow("parent") << QStringLiteral("..");
    QTest::newRow("slash") << QStringLiteral("a/b");
    QTest::newRow("backslash") << QStringLiteral("DOMAIN\\ann");
    QTest::newRow("dots inside") << QStringLiteral("x..y");
    QTest::newRow("control") << QStringLiteral("ann\nbob");
}

void TestZephProgramSettings::dataDirWithUnsafeUserName()
{
    QFETCH(QString, user);
    TestSettings settings(m_ini);
    settings.user = user;
    const QString stored = m_root.filePath(QStringLiteral("data/%UserName%/files"));
    settings.SetDataDir(stored);

    // The placeholder stays in the result, and even with true no folder is made, not even one
    // literally named %UserName%.
    QCOMPARE(settings.GetDataDir(true), stored);
    QCOMPARE(QDir(m_root.filePath(QStringLiteral("data"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
}

// GetDataDir(true) must return the path of the link, not of its target, and leave the link in
// place. The last check would fail if a real folder had replaced it.
void TestZephProgramSettings::dataDirLinkToFolderCountsAsExisting()
{
    TestSettings settings(m_ini);
    const QString target = m_root.filePath(QStringLiteral("data/target"));
    QVERIFY(QDir().mkpath(target));
    QVERIFY(QFile::link(target, m_root.filePath(QStringLiteral("data/ann"))));
    settings.SetDataDir(m_root.filePath(QStringLiteral("data/%UserName%")));

    QCOMPARE(settings.GetDataDir(true), m_root.filePath(QStringLiteral("data/ann")));
    QVERIFY(QFileInfo(m_root.filePath(QStringLiteral("data/ann"))).isSymLink());
}

void TestZephProgramSettings::localSettingsDefaultsCreateNothing()
{
    const TestSettings settings(m_ini);
    const QString file = UserStore::fileForKey(settings.RegistryKeyName);
    QCOMPARE(settings.GetLocalSettingAsInteger(QStringLiteral("Missing"), 7), 7);
    QCOMPARE(settings.GetLocalSettingAsString(QStringLiteral("Missing"), QStringLiteral("dflt")),
             QStringLiteral("dflt"));
    QVERIFY(!QFileInfo::exists(file));
}

void TestZephProgramSettings::localSettingsRoundTrip()
{
    TestSettings settings(m_ini);
    settings.SetLocalSettingAsInteger(QStringLiteral("Count"), 42);
    settings.SetLocalSettingAsString(QStringLiteral("Text"), QStringLiteral("a, b; c"));

    // Reading through a second object proves that the values went through the store and not
    // through a member of the writer.
    const TestSettings other(m_ini);
    QCOMPARE(other.GetLocalSettingAsInteger(QStringLiteral("Count"), 0), 42);
    QCOMPARE(other.GetLocalSettingAsString(QStringLiteral("Text"), {}), QStringLiteral("a, b; c"));
    // A text where a number is asked for reads as the default.
    QCOMPARE(other.GetLocalSettingAsInteger(QStringLiteral("Text"), 5), 5);
    QVERIFY(QFileInfo::exists(UserStore::fileForKey(settings.RegistryKeyName)));
}

void TestZephProgramSettings::registryAccessors()
{
    TestSettings settings(m_ini);
    // Deleting from a key that does not exist creates nothing.
    settings.deleteRegValue(QStringLiteral("Gone"));
    QVERIFY(!QFileInfo::exists(UserStore::fileForKey(settings.RegistryKeyName)));

    QVERIFY(settings.writeRegString(QStringLiteral("Name"), QStringLiteral("value")));
    QVERIFY(settings.writeRegInteger(QStringLiteral("Size"), -3));
    QCOMPARE(settings.readRegString(QStringLiteral("Name"), {}), QStringLiteral("value"));
    QCOMPARE(settings.readRegInteger(QStringLiteral("Size"), 0), -3);

    settings.deleteRegValue(QStringLiteral("Name"));
    QCOMPARE(settings.readRegString(QStringLiteral("Name"), QStringLiteral("none")), QStringLiteral("none"));
    QCOMPARE(settings.readRegInteger(QStringLiteral("Size"), 0), -3);
}

// Section and key names match in any letter case: "main" and "NUMBER" find Number=12 under [Main].
// The text abc read as an integer gives the caller's default, here 9.
void TestZephProgramSettings::iniAccessors()
{
    writeFile(m_ini, "[Main]\nNumber=12\nWord=abc\n[Empty]\n");
    TestSettings settings(m_ini);

    QCOMPARE(settings.readIniInteger(QStringLiteral("main"), QStringLiteral("NUMBER"), true, 0), 12);
    QCOMPARE(settings.readIniInteger(QStringLiteral("Main"), QStringLiteral("Word"), true, 9), 9);
    QCOMPARE(settings.readIniString(QStringLiteral("Main"), QStringLiteral("Word"), false, {}),
             QStringLiteral("abc"));
    QCOMPARE(
        settings.readIniString(QStringLiteral("Main"), QStringLiteral("None"), true, QStringLiteral("d")),
        QStringLiteral("d"));
    QVERIFY(settings.iniSectionExists(QStringLiteral("Main"), true));
    QVERIFY(!settings.iniSectionExists(QStringLiteral("Other"), true));

    // The check above found no such section, so this write has to create the section together with
    // its first key.
    QVERIFY(
        settings.writeIniString(QStringLiteral("Other"), QStringLiteral("Key"), true, QStringLiteral("v")));
    QVERIFY(settings.writeIniInteger(QStringLiteral("Other"), QStringLiteral("Int"), true, 5));
    QVERIFY(settings.iniSectionExists(QStringLiteral("Other"), true));
    QCOMPARE(settings.readIniInteger(QStringLiteral("Other"), QStringLiteral("Int"), true, 0), 5);

    // The default of -1 differs from the stored 12, so the next read can tell a deleted key from a
    // surviving one. Word must outlive its neighbour.
    settings.deleteIniKey(QStringLiteral("Main"), QStringLiteral("Number"), true);
    QCOMPARE(settings.readIniInteger(QStringLiteral("Main"), QStringLiteral("Number"), true, -1), -1);
    QCOMPARE(settings.readIniString(QStringLiteral("Main"), QStringLiteral("Word"), true, {}),
             QStringLiteral("abc"));
}

// The caller's default comes back when the file, the key or the key's value is missing. The last
// row uses lower case to show that letter case does not matter here either.
void TestZephProgramSettings::programLocation_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no file") << QByteArray() << QStringLiteral("/default/");
    QTest::newRow("no key") << QByteArray("[Main]\nOther=1\n") << QStringLiteral("/default/");
    QTest::newRow("empty key") << QByteArray("[Main]\nProgramLocation=\n") << QStringLiteral("/default/");
    QTest::newRow("set") << QByteArray("[main]\nprogramlocation=/opt/kornstat/\n")
                         << QStringLiteral("/opt/kornstat/");
}

void TestZephProgramSettings::programLocation()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    // Empty content stands for the row without a file. init has already removed the INI file, and
    // calling writeFile would create an empty one, which is a different case.
    if (!content.isEmpty())
        writeFile(m_ini, content);
    const TestSettings settings(m_ini);
    QCOMPARE(settings.GetProgramLocation(QStringLiteral("/default/")), expected);
}

// The .moc include that follows is needed because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TestZephProgramSettings)
#include "tst_zephprogramsettings.moc"
