/*
 * Checks the parsing and ordering of four-part versions, the program's own version, and the search
 * for a version marker in the bytes of a file. A marker is the tag, the version text and a closing
 * zero byte. The search tests build their files in memory, write them through writeFile and expect
 * the version found, or an empty text. The last test searches the running test program itself.
 */
#include "VersionInfo.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Four-part versions and the version marker inside our executables.
class TestVersionInfo : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Fixtures are put together at run time: a whole marker written here as
    // one literal would sit in this program's own bytes and be found there.
    static QByteArray tag() { return QByteArray("KORNSTAT-") + QByteArray("VERSION="); }

    // Ends the whole program on failure, because QVERIFY leaves a function with a plain return and
    // so does not fit one that returns a path.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write fixture");
        return path;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void compare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        QTest::newRow("equal") << "1.2.3.4"
                               << "1.2.3.4" << 0;
        QTest::newRow("missing parts are zero") << "1.2"
                                                << "1.2.0.0" << 0;
        QTest::newRow("one part") << "3"
                                  << "3.0.0.0" << 0;
        QTest::newRow("build decides") << "1.2.3.4"
                                       << "1.2.3.5" << -1;
        // Compared as numbers 10 is above 9; compared as text "1.10" would sort before "1.9".
        QTest::newRow("numbers not text") << "1.10.0.0"
                                          << "1.9.0.0" << 1;
        QTest::newRow("major first") << "2.0"
                                     << "1.99.99.99" << 1;
        QTest::newRow("blanks around") << " 1.2.3.4 "
                                       << "1.2.3.4" << 0;
        QTest::newRow("leading zeros") << "01.002"
                                       << "1.2" << 0;
        // An invalid version ranks below every valid one, even below 0.0.0.0.
        QTest::newRow("invalid lowest") << "abc"
                                        << "0.0.0.0" << -1;
        QTest::newRow("empty lowest") << ""
                                      << "0" << -1;
        // Two invalid versions count as equal although their texts differ, so an answer of 0 does
        // not mean that the texts match.
        QTest::newRow("two invalid equal") << "x"
                                           << "" << 0;
        QTest::newRow("five parts invalid") << "1.2.3.4.5"
                                            << "0.0.0.1" << -1;
        QTest::newRow("empty part invalid") << "1..2"
                                            << "0.0.0.1" << -1;
        QTest::newRow("trailing dot invalid") << "1.2."
                                              << "0.0.0.1" << -1;
        QTest::newRow("negative invalid") << "1.-2"
                                          << "0.0.0.1" << -1;
        QTest::newRow("letters invalid") << "1.2b"
                                         << "0.0.0.1" << -1;
        // The second part is greater than 2147483647, the largest value of a 32-bit int; it must
        // be refused and not wrap around.
        QTest::newRow("too large invalid") << "1.99999999999"
                                           << "0.0.0.1" << -1;
    }

    void compare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        QCOMPARE(VersionInfo::compare(a, b), expected);
        // Swapping the sides must flip the sign, so each row tests both directions.
        QCOMPARE(VersionInfo::compare(b, a), -expected);
    }

    void parseAndText()
    {
        const Version v = Version::parse(QStringLiteral("2.1"));
        QVERIFY(v.isValid());
        QCOMPARE(v.toString(), QStringLiteral("2.1.0.0"));
        QCOMPARE(v.part(1), 1);
        QVERIFY(Version(2, 1, 0, 0) == v);
        // The second part decides, 0 against 1, and the nines after it no longer matter.
        QVERIFY(Version(2, 0, 9, 9) < v);
        QVERIFY(!Version::parse(QStringLiteral("2.x")).isValid());
        QVERIFY(Version::parse(QStringLiteral("2.x")).toString().isEmpty());
        QVERIFY(!Version(1, -1, 0, 0).isValid());
    }

    void currentVersion()
    {
        QCOMPARE(VersionInfo::currentVersion(), QStringLiteral(KORNSTAT_VERSION));
        QVERIFY(VersionInfo::current().isValid());
        QCOMPARE(VersionInfo::current().toString(), QStringLiteral(KORNSTAT_VERSION));
    }

    void versionOfFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        // Three MiB, so that the file takes more than one read; a run of "x" cannot be mistaken
        // for a part of the marker.
        const QByteArray filler(3 * 1024 * 1024, 'x');
        const QByteArray marker = '\0' + tag() + QByteArray("2.3.4.5") + '\0';
        QTest::newRow("near start") << QByteArray("MZ") + marker + filler << "2.3.4.5";
        // Straddles the boundary of the first read.
        QTest::newRow("across chunks") << filler.left(1024 * 1024 - 10) + marker + filler << "2.3.4.5";
        // The 20 bytes before the 1 MiB mark hold the zero byte, the 17 bytes of the tag and "2.";
        // the rest, "3.4.5", follows after it. Taking the version from the first piece alone would
        // cut it short.
        QTest::newRow("version across chunks")
            << filler.left(1024 * 1024 - 20) + marker + filler << "2.3.4.5";
        QTest::newRow("at the end") << filler + marker << "2.3.4.5";
        // A tag with nothing between it and the zero byte must not end the search, since the real
        // marker comes 3 MiB later.
        QTest::newRow("bare tag skipped") << tag() + '\0' + filler + marker << "2.3.4.5";
        QTest::newRow("no marker") << filler << "";
        QTest::newRow("not a version") << tag() + QByteArray("hello") + '\0' << "";
        // The version is well formed, but the closing zero byte is missing, so it does not count.
        QTest::newRow("unterminated") << tag() + QByteArray("1.2.3.4") << "";
        // A hundred digits are no version even with a proper end, so the answer is empty.
        QTest::newRow("runaway text") << tag() + QByteArray(100, '1') + '\0' << "";
        QTest::newRow("empty file") << QByteArray() << "";
    }

    void versionOfFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        // The row's name goes into the file name, which gives each row a file of its own.
        const QString path = writeFile(QStringLiteral("%1.bin").arg(QTest::currentDataTag()), content);
        QCOMPARE(VersionInfo::versionOfFile(path), expected);
    }

    void versionOfOwnExecutable()
    {
        // This test program links the marker like every program of ours.
        QCOMPARE(VersionInfo::versionOfFile(QCoreApplication::applicationFilePath()),
                 QStringLiteral(KORNSTAT_VERSION));
        // A file that cannot be read answers like one without a marker, with an empty text.
        QVERIFY(VersionInfo::versionOfFile(m_dir.filePath(QStringLiteral("missing.exe"))).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestVersionInfo)
#include "tst_versioninfo.moc"
