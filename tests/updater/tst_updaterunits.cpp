/*
 * Tests the logic beneath the updater window directly, feeding it byte strings, temporary files
 * and hand-built answers and comparing what comes back. Only the downloader test starts the local
 * service; the others work in memory or in temporary folders. No state passes from one test to
 * another, so they can run alone or in any order.
 */
#include "testsupport_updater.h"

#include "DownloadFolder.h"
#include "EndpointChoice.h"
#include "HttpFileDownloader.h"
#include "InstallParams.h"
#include "InstallerDownload.h"
#include "ReleaseNotes.h"
#include "SignatureVerifier.h"
#include "SoapCall.h"
#include "UpdateServiceClient.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// The updater's parts that need no window.
class TestUpdaterUnits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endpointChoice_data();
    void endpointChoice();
    void parameterFileText();
    void releaseNotesDecoding_data();
    void releaseNotesDecoding();
    void signatureVerification();
    void speedAndProgress();
    void serviceAnswerReading();
    void privateDownloadFolder();
    void downloaderKeepsOnlyCompleteFiles_data();
    void downloaderKeepsOnlyCompleteFiles();

private:
    // Opening for writing cuts off any old content, and the file is closed when f goes out of
    // scope, so the bytes are on disk when this returns.
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

// The file's section wins if it has an address: the chosen one when the choice is shown, [Main]
// when it is not. Otherwise a shown choice gives the test address, whatever was chosen, and a
// hidden one gives production.
void TestUpdaterUnits::endpointChoice_data()
{
    QTest::addColumn<QByteArray>("overrideFile"); // empty: no file
    QTest::addColumn<bool>("choiceShown");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("expected");
    // The spaces around the second equals sign are deliberate input: both ways of writing the key
    // must be read.
    const QByteArray both =
        "[Main]\r\nURL=http://main.example/s\r\n[Test]\r\nURL = https://test.example/s\r\n";
    QTest::newRow("no file, no choice") << QByteArray() << false << ""
                                        << "https://prod/s";
    QTest::newRow("no file, Main chosen") << QByteArray() << true << "Main"
                                          << "https://test/s";
    QTest::newRow("no file, Test chosen") << QByteArray() << true << "Test"
                                          << "https://test/s";
    QTest::newRow("file, no choice") << both << false << ""
                                     << "http://main.example/s";
    QTest::newRow("file, Main chosen") << both << true << "Main"
                                       << "http://main.example/s";
    QTest::newRow("file, Test chosen") << both << true << "Test"
                                       << "https://test.example/s";
    QTest::newRow("file without key, no choice") << QByteArray("[Other]\r\nx=1\r\n") << false << ""
                                                 << "https://prod/s";
    // The address in [Test] is not borrowed for Main. The missing section counts as no address,
    // and the shown choice then leads to the test endpoint.
    QTest::newRow("file without section, Main") << QByteArray("[Test]\r\nURL=http://t/\r\n") << true << "Main"
                                                << "https://test/s";
}

void TestUpdaterUnits::endpointChoice()
{
    QFETCH(QByteArray, overrideFile);
    QFETCH(bool, choiceShown);
    QFETCH(QString, chosen);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    if (!overrideFile.isEmpty())
        write(dir.filePath(QStringLiteral("KsSoftwareUpdt.ini")), overrideFile);
    UpdaterSettings s;
    s.productionEndpoint = QUrl(QStringLiteral("https://prod/s"));
    s.testEndpoint = QUrl(QStringLiteral("https://test/s"));
    QCOMPARE(chooseEndpoint(s, dir.path() + QLatin1Char('/'), choiceShown, chosen), QUrl(expected));
}

void TestUpdaterUnits::parameterFileText()
{
    // Each CR and each LF turns into one space, so "Smith\r\nMAINDIR" gets two and "S1\n" gets
    // one. A line break in a company name therefore cannot begin a MAINDIR line of its own.
    const QByteArray text =
        InstallParams::text({QStringLiteral("Smith\r\nMAINDIR=/evil/"), QStringLiteral("S1\n"),
                             QStringLiteral("/opt/my Kornstat/"), QStringLiteral("Ann")});
    QCOMPARE(text, QByteArray("NO_UI=1\r\nCOMPANY=Smith  MAINDIR=/evil/\r\nSERIALNUMBER=S1 \r\n"
                              "MAINDIR=/opt/my Kornstat/\r\nNAME=Ann\r\n"));
    // Keys without a value are still written, so the file has the same five lines for every input.
    QCOMPARE(InstallParams::text({}),
             QByteArray("NO_UI=1\r\nCOMPANY=\r\nSERIALNUMBER=\r\nMAINDIR=\r\nNAME=\r\n"));
    QTemporaryDir dir;
    write(dir.filePath(QStringLiteral("KsSetup_Params.txt")),
          "old content that is longer than the new one....");
    QVERIFY(InstallParams::write(dir.path(), {}));
    QFile f(dir.filePath(QStringLiteral("KsSetup_Params.txt")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The whole file is compared, so old content has to be replaced, not added to.
    QCOMPARE(f.readAll(), InstallParams::text({}));
}

void TestUpdaterUnits::releaseNotesDecoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // The literal is split because the "c" after \xBF would otherwise be read as another hex
    // digit.
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF"
                                             "caf\xC3\xA9")
                               << QStringLiteral("café");
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end: 2 bytes of mark and 4 characters of 2 bytes make 10.
    QTest::newRow("utf-16le bom") << QByteArray("\xFF\xFE"
                                                "c\0a\0f\0\xE9\0",
                                                10)
                                  << QStringLiteral("café");
    QTest::newRow("utf-16be bom") << QByteArray("\xFE\xFF\0c\0a\0f\0\xE9", 10) << QStringLiteral("café");
    QTest::newRow("plain utf-8") << QByteArray("caf\xC3\xA9") << QStringLiteral("café");
    // 0xE9 followed by a space is not valid UTF-8, so the decoder must fall back. The 0x80 tells
    // Windows-1252, where it is the euro sign, from Latin-1, where it is a control character.
    QTest::newRow("windows-1252") << QByteArray("caf\xE9 \x80") << QStringLiteral("café €");
}

void TestUpdaterUnits::releaseNotesDecoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decodeReleaseNotes(bytes), text);
}

void TestUpdaterUnits::signatureVerification()
{
    QTemporaryDir dir;
    TestSigner publisher;
    TestSigner stranger;
    const QString key = dir.filePath(QStringLiteral("zeph-release-key.pem"));
    const QString exe = dir.filePath(QStringLiteral("KsSetup.exe"));
    const QString sig = exe + QStringLiteral(".sig");
    const QByteArray payload(300000, 'p'); // several read blocks
    write(key, publisher.publicKeyPem());
    write(exe, payload);
    write(sig, publisher.sign(payload));
    QString why;
    // The untouched set has to pass first; otherwise the refusals below would prove nothing about
    // the spoiled part.
    QVERIFY2(SignatureVerifier::verifyFile(exe, sig, key, &why), qPrintable(why));

    struct Case
    {
        const char *name;
        std::function<void()> spoil;
    };
    const QList<Case> cases{
        {"file changed", [&] { write(exe, payload + "x"); }},
        {"other signer", [&] { write(sig, stranger.sign(payload)); }},
        {"signature missing", [&] { QFile::remove(sig); }},
        {"signature garbage", [&] { write(sig, "garbage"); }},
        {"key missing", [&] { QFile::remove(key); }},
        {"key not a key",
         [&] { write(key, "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n"); }},
    };
    // Key, installer and signature are all rewritten in each round, so just one thing is wrong at
    // a time and a removed file is back for the next case.
    for (const Case &c : cases) {
        write(key, publisher.publicKeyPem());
        write(exe, payload);
        write(sig, publisher.sign(payload));
        c.spoil();
        // Cleared so that a reason left from the round before cannot satisfy the check that this
        // refusal explains itself.
        why.clear();
        QVERIFY2(!SignatureVerifier::verifyFile(exe, sig, key, &why), c.name);
        QVERIFY2(!why.isEmpty(), c.name);
    }
}

void TestUpdaterUnits::speedAndProgress()
{
    // No time has passed yet, so the speed is 0 and there is no division by zero. The times are
    // milliseconds: 2048 bytes in 1000 gives 2048 bytes per second.
    QCOMPARE(InstallerDownload::averageSpeed(5000, 0), qint64(0));
    QCOMPARE(InstallerDownload::averageSpeed(2048, 1000), qint64(2048));
    QCOMPARE(InstallerDownload::averageSpeed(qint64(5) << 32, 1000), qint64(5) << 32); // no 32-bit overflow
    // A total of 0 or -1 means that the size is unknown, which -1 reports.
    QCOMPARE(InstallerDownload::progressPermille(10, 0), -1);
    QCOMPARE(InstallerDownload::progressPermille(10, -1), -1);
    // 1000 / 3 is cut to 333, not rounded. Receiving more than the total, as with 20 of 10 below,
    // stays at 1000.
    QCOMPARE(InstallerDownload::progressPermille(1, 3), 333);
    QCOMPARE(InstallerDownload::progressPermille(qint64(3) << 31, qint64(6) << 31), 500); // past 2 GiB
    QCOMPARE(InstallerDownload::progressPermille(20, 10), 1000);
}

void TestUpdaterUnits::serviceAnswerReading()
{
    using Soap::Parameter;
    // Sends the values through both reading steps, SOAP first and update answer second. The 7 and
    // the address stand for what was sent, so they are easy to recognise when they come back.
    auto answer = [](QList<Parameter> p) {
        SoapHttpResult http;
        http.transportOk = true;
        http.httpStatus = 200;
        http.body = Soap::buildResponse(QStringLiteral("GetSoftwareUpdateInfo"), p);
        return UpdateServiceClient::interpret(SoapCall::interpret(http), 7, QStringLiteral("http://sent/"));
    };
    auto a = answer({Parameter::boolean(QStringLiteral("return"), true)});
    QVERIFY(a.callOk);
    QCOMPARE(a.updateStatus, 7); // missing out-parameters keep what was sent
    QCOMPARE(a.updateIniUrl, QStringLiteral("http://sent/"));
    // A null address is not a missing one: it replaces what was sent with an empty text.
    a = answer({Parameter::integer(QStringLiteral("UpdateStatus"), 1),
                Parameter::null(QStringLiteral("UpdateIniURL"), Soap::Type::String),
                Parameter::boolean(QStringLiteral("return"), true)});
    QCOMPARE(a.updateStatus, 1);
    QCOMPARE(a.updateIniUrl, QString());
    a = answer({Parameter::integer(QStringLiteral("UpdateStatus"), 1)});
    QVERIFY(!a.callOk); // no result
    // A status that is not a number fails the call, even though the result says true.
    a = answer({Parameter::string(QStringLiteral("UpdateStatus"), QStringLiteral("many")),
                Parameter::boolean(QStringLiteral("return"), true)});
    QVERIFY(!a.callOk);
}

void TestUpdaterUnits::privateDownloadFolder()
{
    QTemporaryDir tmp;
    QString why;
    const QString folder = DownloadFolder::privateFolder(tmp.path(), &why);
    QVERIFY2(!folder.isEmpty(), qPrintable(why));
    // Callers append file names directly, so the slash belongs to the result.
    QVERIFY(folder.endsWith(QLatin1Char('/')));
    struct stat st = {};
    QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
    // The mask drops the file type bits; what remains must give access to the owner alone.
    QCOMPARE(st.st_mode & 0777, mode_t(0700));
    // Loosened permissions are put right.
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    QCOMPARE(DownloadFolder::privateFolder(tmp.path()), folder);
    ::stat(QFile::encodeName(folder).constData(), &st);
    QCOMPARE(st.st_mode & 0777, mode_t(0700));

    // A link or a file planted under the folder's name is refused.
    QTemporaryDir planted;
    // The name carries the user id, so each user has a folder of their own. It is rebuilt here by
    // hand and must follow any change to the real name.
    const QString name = QStringLiteral("/KsSoftwareUpdt-%1").arg(::getuid());
    // The link leads to an existing folder, so it is refused for being a link, not for a missing
    // target.
    QVERIFY(QFile::link(tmp.path(), planted.path() + name));
    QVERIFY(DownloadFolder::privateFolder(planted.path(), &why).isEmpty());
    QTemporaryDir withFile;
    write(withFile.path() + name, "x");
    QVERIFY(DownloadFolder::privateFolder(withFile.path()).isEmpty());
}

void TestUpdaterUnits::downloaderKeepsOnlyCompleteFiles_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("ok");
    QTest::newRow("complete") << "none"
                              << "/updates/KsSetup.exe" << true;
    QTest::newRow("chunked") << "chunked"
                             << "/updates/KsSetup.exe" << true;
    QTest::newRow("404") << "404"
                         << "/updates/KsSetup.exe" << false;
    QTest::newRow("dropped") << "drop"
                             << "/updates/KsSetup.exe" << false;
    QTest::newRow("file scheme") << "none"
                                 << "file:///etc/passwd" << false;
}

void TestUpdaterUnits::downloaderKeepsOnlyCompleteFiles()
{
    QFETCH(QString, fault);
    QFETCH(QString, path);
    QFETCH(bool, ok);
    UpdaterFixture f;
    QVERIFY(f.isValid());
    UpdateService::Fault mode;
    QVERIFY(UpdateService::parseFault(fault, &mode));
    f.service().setFault(mode);
    QNetworkAccessManager nam;
    HttpFileDownloader downloader(nam, {});
    QSignalSpy done(&downloader, &HttpFileDownloader::finished);
    QSignalSpy progress(&downloader, &HttpFileDownloader::progress);
    const QString target = f.root() + QStringLiteral("/target.bin");
    // An old file is already in place, so a failed download has to remove it as well as not write
    // a new one.
    write(target, "stale");
    // A path starting with a slash is put behind the service's address; anything else is taken as
    // a complete URL, as the file scheme row needs.
    const QUrl url = path.startsWith(QLatin1Char('/')) ? QUrl(f.service().baseUrl() + path) : QUrl(path);
    downloader.start(url, target);
    // The spy waits for a signal that comes after this call, so even a refused address must report
    // its end later and not from within start().
    QVERIFY(done.wait(10000));
    QCOMPARE(done.first().at(0).toBool(), ok);
    QCOMPARE(QFile::exists(target), ok);
    QFile file(target);
    if (ok) {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), f.localPayload());
        QCOMPARE(downloader.isChunked(), fault == QLatin1String("chunked"));
        // A chunked reply has no total to show progress against.
        QCOMPARE(progress.last().at(1).toLongLong(),
                 fault == QLatin1String("chunked") ? qint64(-1) : qint64(f.localPayload().size()));
    } else {
        QVERIFY(!done.first().at(1).toString().isEmpty());
    }
    // The pattern also catches a partial download left beside the target under a longer name.
    QCOMPARE(QDir(f.root()).entryList({QStringLiteral("target*")}, QDir::Files | QDir::Hidden),
             ok ? QStringList{QStringLiteral("target.bin")} : QStringList());
}

QTEST_MAIN(TestUpdaterUnits)
#include "tst_updaterunits.moc"
