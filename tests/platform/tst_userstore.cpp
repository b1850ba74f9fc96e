/*
 * Checks a store that maps registry-style key paths to .ini files under the configuration folder
 * and reads and writes named values in them. The tests cover the mapping, reads that leave no
 * trace, round trips through two objects on the same key, deletion, and a write that must fail.
 * Each test starts without a configuration folder because init deletes it. Where a file or folder
 * has to exist beforehand, the test makes it itself.
 */
#include "TestFolders.h"
#include "UserStore.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// The per-user store that stands in for the registry keys of the current user.
class TestUserStore : public QObject
{
    Q_OBJECT

private:
    TestFolders m_dir;
    QString m_config;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_config = m_dir.configDir();
        m_dir.set("HOME", m_dir.path());
    }

    // Removes what the test or data row before has left, including the plain file that the last
    // test puts where a folder belongs.
    void init() { QDir(m_config).removeRecursively(); }

    void fileForKey_data()
    {
        QTest::addColumn<QString>("keyPath");
        QTest::addColumn<QString>("relative");
        // The leading "Software" is dropped, the parts between become folders, and the last part
        // names the .ini file.
        QTest::newRow("program key") << "Software\\Zeph\\myKornstat"
                                     << "Zeph/myKornstat.ini";
        QTest::newRow("family key") << "Software\\Zeph\\Tillora\\2009"
                                    << "Zeph/Tillora/2009.ini";
        // Only "Software" is matched in any case here; "Zeph" keeps its spelling, which matters
        // where file names are case-sensitive.
        QTest::newRow("any case") << "SOFTWARE\\Zeph\\x"
                                  << "Zeph/x.ini";
        // Doubled and closing backslashes produce empty parts, which are dropped; kept, they would
        // give an empty file name at the end.
        QTest::newRow("doubled separators") << "Software\\\\Zeph\\x\\"
                                            << "Zeph/x.ini";
        // Parts named ".." are left out and not followed, so the file stays below the
        // configuration folder: what remains is "etc" and "passwd".
        QTest::newRow("no escape upward") << "Software\\..\\..\\etc\\passwd"
                                          << "etc/passwd.ini";
    }

    void fileForKey()
    {
        QFETCH(QString, keyPath);
        QFETCH(QString, relative);
        QCOMPARE(UserStore::fileForKey(keyPath), m_config + QLatin1Char('/') + relative);
    }

    void readsNeverCreateTheKey()
    {
        const UserStore store(QStringLiteral("Software\\Zeph\\myKornstat"));
        QCOMPARE(store.readInteger(QStringLiteral("LeftMargin"), 7), 7);
        QCOMPARE(store.readString(QStringLiteral("PrintFont"), QStringLiteral("Arial")),
                 QStringLiteral("Arial"));
        QVERIFY(!store.valueExists(QStringLiteral("PrintFont")));
        QVERIFY(store.valueNames().isEmpty());
        QVERIFY(!store.keyExists());
        // Reading must not leave an empty file behind either, since a key that was only looked at
        // would then seem to exist.
        QVERIFY(!QFileInfo::exists(store.fileName()));
    }

    void writeThenRead()
    {
        UserStore store(QStringLiteral("Software\\Zeph\\myKornstat"));
        QVERIFY(store.writeString(QStringLiteral("PrintFont"), QStringLiteral("Times New Roman")));
        // The leading blank is part of the value and must survive the trip through the file, as
        // must the comma in the next value.
        QVERIFY(store.writeString(QStringLiteral("LeftMargin"), QStringLiteral(" 0.30")));
        QVERIFY(store.writeString(QStringLiteral("List"), QStringLiteral("a, b")));
        QVERIFY(store.writeInteger(QStringLiteral("Count"), -12));
        QVERIFY(store.keyExists());

        // A second object sees what the first wrote: nothing stays cached.
        const UserStore again(QStringLiteral("software\\Zeph\\myKornstat"));
        // The second object was opened with "software" in lower case and still reads the same
        // file.
        QCOMPARE(again.readString(QStringLiteral("PrintFont")), QStringLiteral("Times New Roman"));
        QCOMPARE(again.readString(QStringLiteral("LeftMargin")), QStringLiteral(" 0.30"));
        QCOMPARE(again.readString(QStringLiteral("List")), QStringLiteral("a, b"));
        QCOMPARE(again.readInteger(QStringLiteral("Count"), 0), -12);
        // A number can also be read as text, in its plain decimal form.
        QCOMPARE(again.readString(QStringLiteral("Count")), QStringLiteral("-12"));
        // Text where a number is asked for reads as the default.
        QCOMPARE(again.readInteger(QStringLiteral("PrintFont"), 5), 5);
        // A text that is no number as a whole gives the default, too.
        QCOMPARE(again.readInteger(QStringLiteral("List"), 5), 5);
        // Value names ignore case, as registry value names do.
        QCOMPARE(again.readString(QStringLiteral("printfont")), QStringLiteral("Times New Roman"));
        // Writing under another spelling must replace the value and not add a second one beside
        // it.
        QVERIFY(store.writeString(QStringLiteral("PRINTFONT"), QStringLiteral("Arial")));
        QCOMPARE(again.readString(QStringLiteral("PrintFont")), QStringLiteral("Arial"));
        QStringList names = again.valueNames();
        // Sorted because the test does not rely on the order in which names are listed.
        names.sort();
        // Four names, not five: the later write as "PRINTFONT" changed the value but kept the
        // spelling of the first write.
        QCOMPARE(names, QStringList({"Count", "LeftMargin", "List", "PrintFont"}));
    }

    void handEditedListReadsWhole()
    {
        const UserStore store(QStringLiteral("Software\\Zeph\\hand"));
        // The store has written nothing yet, so the folder for the hand-made file has to be
        // created here.
        QVERIFY(QDir().mkpath(QFileInfo(store.fileName()).path()));
        QFile file(store.fileName());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // No quotes around the value, as someone would type it; the comma must not cut it short or
        // turn it into a list.
        file.write("[General]\nFile1=a, b\n");
        file.close();
        QCOMPARE(store.readString(QStringLiteral("File1")), QStringLiteral("a, b"));
    }

    void deleteValue()
    {
        UserStore store(QStringLiteral("Software\\Zeph\\Tillora\\2009"));
        // Nothing to delete answers false, and the attempt must not create the key.
        QVERIFY(!store.deleteValue(QStringLiteral("DataDir")));
        QVERIFY(!store.keyExists());

        QVERIFY(store.writeString(QStringLiteral("DataDir"), QStringLiteral("/d")));
        QVERIFY(store.writeString(QStringLiteral("Other"), QStringLiteral("o")));
        // Deleting ignores case like reading does, and answers true only when a value was there:
        // the second attempt below answers false.
        QVERIFY(store.deleteValue(QStringLiteral("datadir")));
        QVERIFY(!store.valueExists(QStringLiteral("DataDir")));
        QVERIFY(!store.deleteValue(QStringLiteral("DataDir")));
        QCOMPARE(store.readString(QStringLiteral("Other")), QStringLiteral("o"));
    }

    void writeFailureAnswersFalse()
    {
        // The folder of the key cannot be made where a file stands.
        QVERIFY(QDir().mkpath(m_config));
        // The key's file would be Zeph/myKornstat.ini, so a plain file called "Zeph" stands
        // exactly where its folder is needed.
        QFile blocker(m_config + QStringLiteral("/Zeph"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        UserStore store(QStringLiteral("Software\\Zeph\\myKornstat"));
        QVERIFY(!store.writeString(QStringLiteral("PrintFont"), QStringLiteral("Arial")));
        QVERIFY(!store.writeInteger(QStringLiteral("Count"), 1));
    }
};

QTEST_GUILESS_MAIN(TestUserStore)
#include "tst_userstore.moc"
