/*
 * Checks the about box on two levels: its static functions get made-up figures and must return
 * exact texts, and the shown dialog must carry such texts in its labels. Where labels are checked,
 * setSources() points the box at prepared or absent files before show(), so the result does not
 * depend on the machine. The tests share one temporary folder, in which the memory file is
 * overwritten on each use. The default locale and the crash reporter are global, so cleanup() runs
 * after each test to reset them.
 */
#include "CrashReporter.h"
#include "Messenger.h"
#include "TestFolders.h"
#include "VersionInfo.h"
#include "frmAboutBox.h"

#include <QLabel>
#include <QtTest>

class TestAboutBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void memoryText_data();
    void memoryText();
    void readsMemInfo();
    void versionText();
    void showFillsLabels();
    void unreadableFiguresKeepLabels();
    void longMemoryLineShownWhole();
    void logoClickReportsThroughCrashReporter();

private:
    QString writeMemInfo(const QByteArray &content);
    TestFolders m_dir;
};

void TestAboutBox::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Qt Test also calls this after each data row and after a failed check, so a locale set by one
// case does not reach the next.
void TestAboutBox::cleanup()
{
    QLocale::setDefault(QLocale::c());
    CrashReporter::instance().reset();
}

// Writes to the same path on each call, so a later call replaces what an earlier one wrote. The
// file closes when the function returns, which flushes it before anyone reads the path. An empty
// path means it could not be opened.
QString TestAboutBox::writeMemInfo(const QByteArray &content)
{
    const QString path = m_dir.filePath(QStringLiteral("meminfo"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(content);
    return path;
}

void TestAboutBox::memoryText_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<quint64>("available");
    QTest::addColumn<quint64>("total");
    QTest::addColumn<QString>("expected");
    // A shown MB is 1,024,000 bytes.
    QTest::newRow("en_US") << "en_US" << quint64(2048000000) << quint64(8192000000)
                           << "2,000.0 MB physical memory available,  75 % memory in use";
    // 2048000000 / 1024000 = 2000 MB; half of the total is available, so 50 % is in use.
    QTest::newRow("de_DE separators") << "de_DE" << quint64(2048000000) << quint64(4096000000)
                                      << "2.000,0 MB physical memory available,  50 % memory in use";
    // 1536000 / 1024000 = 1.5, and with everything available the share in use is 0 %.
    QTest::newRow("rounds to one decimal") << "en_US" << quint64(1536000) << quint64(1536000)
                                           << "1.5 MB physical memory available,  0 % memory in use";
}

void TestAboutBox::memoryText()
{
    QFETCH(QString, locale);
    QFETCH(quint64, available);
    QFETCH(quint64, total);
    QFETCH(QString, expected);
    // memoryText() takes no locale, so the separators can only follow the default one, which has
    // to be set before the call.
    QLocale::setDefault(QLocale(locale));
    TfrmAboutBox::MemoryStatus status;
    status.availableBytes = available;
    status.totalBytes = total;
    status.valid = true;
    QCOMPARE(TfrmAboutBox::memoryText(status), expected);
}

void TestAboutBox::readsMemInfo()
{
    const QString path = writeMemInfo("MemTotal:       16000000 kB\n"
                                      "MemFree:         1000000 kB\n"
                                      "MemAvailable:    4000000 kB\n"
                                      "Buffers:          100000 kB\n");
    const auto status = TfrmAboutBox::readMemoryStatus(path);
    QVERIFY(status.valid);
    QCOMPARE(status.totalBytes, quint64(16000000) * 1024);
    QCOMPARE(status.availableBytes, quint64(4000000) * 1024);
    // (16000000 - 4000000) / 16000000 = 75 %. Counting with MemFree instead would give more than
    // 93 %.
    QCOMPARE(status.percentInUse(), 75);

    // A file without the MemAvailable line is as invalid as one that does not exist.
    QVERIFY(!TfrmAboutBox::readMemoryStatus(writeMemInfo("MemTotal: 100 kB\n")).valid);
    QVERIFY(!TfrmAboutBox::readMemoryStatus(m_dir.filePath(QStringLiteral("missing"))).valid);
}

void TestAboutBox::versionText()
{
    // The month name and the order of the date parts depend on the locale.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    QCOMPARE(TfrmAboutBox::versionText(QStringLiteral("4.20.1.7"), QDate(2024, 2, 9)),
             QStringLiteral("Release 4.20.1.7, February 9, 2024"));
}

void TestAboutBox::showFillsLabels()
{
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    const QString exe = m_dir.filePath(QStringLiteral("myKornstat"));
    {
        QFile file(exe);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();
        // setFileTime() needs an open file. Closing after the write flushes it first, so the write
        // cannot move the modification time again.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(
            file.setFileTime(QDateTime(QDate(2023, 11, 5), QTime(10, 0)), QFileDevice::FileModificationTime));
    }
    TfrmAboutBox box;
    // 2000000 kB * 1024 / 1024000 = 2000.0 MB, and a quarter available leaves 75 % in use.
    box.setSources(writeMemInfo("MemTotal: 8000000 kB\nMemAvailable: 2000000 kB\n"), exe);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.objectName(), QStringLiteral("frmAboutBox"));
    // The date is the modification time given to the file above, while the version comes from
    // VersionInfo.
    QCOMPARE(box.findChild<QLabel *>(QStringLiteral("lblVersion"))->text(),
             QStringLiteral("Release %1, November 5, 2023").arg(VersionInfo::currentVersion()));
    QVERIFY(VersionInfo::currentVersion() == QStringLiteral(KORNSTAT_VERSION));
    QCOMPARE(box.findChild<QLabel *>(QStringLiteral("lblPhysMemory"))->text(),
             QStringLiteral("2,000.0 MB physical memory available,  75 % memory in use"));
    QVERIFY(!box.findChild<QLabel *>(QStringLiteral("lblCopyright"))->text().isEmpty());
}

void TestAboutBox::unreadableFiguresKeepLabels()
{
    TfrmAboutBox box;
    // Neither file exists, so the labels must still show the texts expected below instead of an
    // empty or zero figure.
    box.setSources(m_dir.filePath(QStringLiteral("no-meminfo")),
                   m_dir.filePath(QStringLiteral("no-program")));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.findChild<QLabel *>(QStringLiteral("lblVersion"))->text(), QStringLiteral("Release 4.20"));
    QCOMPARE(box.findChild<QLabel *>(QStringLiteral("lblPhysMemory"))->text(),
             QStringLiteral("(total physical memory)"));
}

void TestAboutBox::longMemoryLineShownWhole()
{
    // Hundreds of gigabytes and a locale with long separators: the widest
    // line a real machine gives.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    TfrmAboutBox box;
    // 1000000000 kB * 1024 / 1024000 = 1000000 MB, which German separators turn into 1.000.000,0.
    box.setSources(writeMemInfo("MemTotal: 1073741824 kB\nMemAvailable: 1000000000 kB\n"),
                   m_dir.filePath(QStringLiteral("no-program")));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const auto *line = box.findChild<QLabel *>(QStringLiteral("lblPhysMemory"));
    QVERIFY(line->text().startsWith(QStringLiteral("1.000.000,0 MB")));
    // A label narrower than its size hint would cut the text off.
    QVERIFY2(line->width() >= line->sizeHint().width(),
             qPrintable(QStringLiteral("%1 < %2").arg(line->width()).arg(line->sizeHint().width())));
    // The box may grow for a long line but must not fall below 367 by 303.
    QVERIFY(box.width() >= 367);
    QVERIFY(box.height() >= 303);
}

void TestAboutBox::logoClickReportsThroughCrashReporter()
{
    RecordingMessenger messenger;
    MessengerScope scope(messenger);
    const QString reports = m_dir.filePath(QStringLiteral("reports"));
    // Nothing else here writes to this folder, so the single file counted below comes from the
    // click.
    QVERIFY(QDir().mkpath(reports));
    CrashReporter::instance().setOutputPath(reports);
    CrashReporter::instance().setActive(true);

    TfrmAboutBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTest::mouseClick(box.findChild<QLabel *>(QStringLiteral("Image1")), Qt::LeftButton);

    QCOMPARE(messenger.messages().size(), 1);
    // The same sentence must reach both the user's message and the written report.
    QVERIFY(messenger.messages().constFirst().text.contains(
        QStringLiteral("I miss the person banging his/her head on the keyboard.")));
    const QStringList written = QDir(reports).entryList(QDir::Files);
    QCOMPARE(written.size(), 1);
    QFile report(QDir(reports).filePath(written.constFirst()));
    QVERIFY(report.open(QIODevice::ReadOnly));
    QVERIFY(report.readAll().contains("I miss the person banging"));
    // The reported error must not take the box down.
    QVERIFY(box.isVisible());
}

QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
