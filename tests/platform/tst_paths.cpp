/*
 * Checks that four folder getters follow their environment variables, that a folder text ends in
 * one slash, and that a file is found whatever the case of its name. The tests share one temporary
 * folder, which initTestCase also sets as HOME before the tests run. Each row of the environment
 * test sets one variable, asks the matching getter, then unsets the variable and asks again. The
 * variables belong to the whole process, so cleanup removes them between rows.
 */
#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The program's folders, moved by the environment, and names found in any case.
class TestPaths : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("HOME", QFile::encodeName(m_dir.path()));
    }

    // Qt Test runs this after each test function and data row, also after a failed check has left
    // the function early, so a variable still set there does not reach the next row.
    void cleanup()
    {
        for (const char *name : {"ZEPH_PROGRAM_DIR", "ZEPH_COMMON_DIR", "ZEPH_PERSONAL_DIR", "ZEPH_TEMP_DIR"})
            qunsetenv(name);
    }

    void environmentMovesFolders_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<int>("which");
        QTest::newRow("program") << QByteArray("ZEPH_PROGRAM_DIR") << 0;
        QTest::newRow("common") << QByteArray("ZEPH_COMMON_DIR") << 1;
        QTest::newRow("personal") << QByteArray("ZEPH_PERSONAL_DIR") << 2;
        QTest::newRow("temp") << QByteArray("ZEPH_TEMP_DIR") << 3;
    }

    void environmentMovesFolders()
    {
        QFETCH(QByteArray, variable);
        QFETCH(int, which);
        // The row's number picks the getter that belongs to its variable; 3, the temp folder,
        // takes the default branch.
        auto folder = [which] {
            switch (which) {
            case 0: return Paths::programDir();
            case 1: return Paths::commonDataDir();
            case 2: return Paths::personalDir();
            default: return Paths::tempDir();
            }
        };
        const QString target = m_dir.filePath(QStringLiteral("moved"));
        // Two slashes go in and one must come out: "moved//" is answered as "moved/".
        qputenv(variable.constData(), QFile::encodeName(target + QStringLiteral("//")));
        QCOMPARE(folder(), target + QLatin1Char('/'));
        // Blanks around the value are not part of the folder; relative folders become absolute.
        qputenv(variable.constData(), "  rel/x  ");
        QCOMPARE(folder(), QDir::current().absoluteFilePath(QStringLiteral("rel/x")) + QLatin1Char('/'));
        // Unset: a real absolute folder, never empty.
        qunsetenv(variable.constData());
        // The fallback depends on the machine, so only its form is checked and not its exact path.
        const QString fallback = folder();
        QVERIFY(QDir::isAbsolutePath(fallback));
        QVERIFY(fallback.endsWith(QLatin1Char('/')));
    }

    void withTrailingSlash_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("none") << "/a/b"
                              << "/a/b/";
        QTest::newRow("one") << "/a/b/"
                             << "/a/b/";
        QTest::newRow("several") << "/a/b///"
                                 << "/a/b/";
        QTest::newRow("root") << "/"
                              << "/";
        // An empty folder turns into the root, so a caller that must tell "no folder" from "/" has
        // to test for it before the call.
        QTest::newRow("empty") << ""
                               << "/";
    }

    void withTrailingSlash()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(Paths::withTrailingSlash(in), out);
    }

    void findCaseInsensitive()
    {
        const QString dir = m_dir.filePath(QStringLiteral("prog"));
        QVERIFY(QDir().mkpath(dir));
        // The file on disk is all lower case. The answers must carry this spelling and not the one
        // asked for, because a case-sensitive file system opens only the exact name.
        QFile file(dir + QStringLiteral("/tllists.mst"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        QCOMPARE(Paths::findCaseInsensitive(dir, QStringLiteral("TlLists.MST")),
                 dir + QStringLiteral("/tllists.mst"));
        // A folder that already ends in a slash must not give a doubled one in the answer.
        QCOMPARE(Paths::findCaseInsensitive(dir + QLatin1Char('/'), QStringLiteral("tllists.mst")),
                 dir + QStringLiteral("/tllists.mst"));
        QVERIFY(Paths::existsCaseInsensitive(dir, QStringLiteral("TLLISTS.MST")));
        // A missing name answers the documented spelling, which does not exist.
        QCOMPARE(Paths::findCaseInsensitive(dir, QStringLiteral("TlSetup.MST")),
                 dir + QStringLiteral("/TlSetup.MST"));
        QVERIFY(!Paths::existsCaseInsensitive(dir, QStringLiteral("TlSetup.MST")));
        // A folder that is missing altogether counts as "not found" too.
        QVERIFY(!Paths::existsCaseInsensitive(dir + QStringLiteral("/absent"), QStringLiteral("x")));
    }
};

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
