/*
 * Starts UpdateService on loopback and talks to it as a client would: SOAP calls ask whether a
 * newer release exists, and plain GET and HEAD requests fetch the files. initTestCase() builds one
 * release folder that the later tests read, so its version number, installer bytes and links are
 * what the data rows rely on. The decision rules are also tested alone, without a server. Most
 * tests start their own service inside the process; one runs the executable, and one adds TLS with
 * a certificate made on the spot.
 */
#include "NetworkPolicy.h"
#include "NetworkSoapTransport.h"
#include "SoapCall.h"
#include "UpdateDecision.h"
#include "UpdateService.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

// The update service over real loopback HTTP.
class TestUpdateService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void decision_data();
    void decision();
    void soapAnswersFromTheReleaseFolder_data();
    void soapAnswersFromTheReleaseFolder();
    void badRequestsGetAFault_data();
    void badRequestsGetAFault();
    void descriptionNamesThisService();
    void filesAndFaultModes_data();
    void filesAndFaultModes();
    void executablePrintsItsPortAndEndsOnSigterm();
    void httpsServesOnlyAVerifiedPeer();

private:
    // What is left of a reply once it is over. The status is 0 if no HTTP answer came, and
    // contentLength is empty if the header was missing.
    struct Fetched
    {
        QNetworkReply::NetworkError error;
        int status;
        QByteArray body;
        QByteArray contentLength;
    };
    Fetched get(const QString &url, const QByteArray &method = "GET");
    UpdateService::Options options() const
    {
        UpdateService::Options o;
        o.releaseDir = m_release;
        o.keepAliveSeconds = 0; // stop() then need not wait for idle connections
        return o;
    }

    // Holds more than the release folder: the link target outside it and the TLS key and
    // certificate lie here too, beside the folder and not in it.
    QTemporaryDir m_tmp;
    QString m_release;
    // The exact bytes of KsSetup.exe on disk, kept to compare downloads with.
    QByteArray m_installer;
    QNetworkAccessManager m_nam;
};

void TestUpdateService::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    m_release = m_tmp.filePath(QStringLiteral("release"));
    QVERIFY(QDir().mkpath(m_release));
    QFile ini(m_release + QStringLiteral("/ZephSoftwareUpdateInfo.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(
        "[LocalInstall]\r\nSize=300000\r\nInstall=${BASE_URL}/updates/KsSetup.exe\r\n"
        "[KsUpdate]\r\nVersion=2.1.0.0\r\nReadMe=${BASE_URL}/updates/ZephSoftwareReleaseReadme.txt\r\n");
    ini.close();
    m_installer.resize(300000);
    // The pattern repeats every 251 bytes, which does not divide the 65536-byte block used later.
    // A block sent twice or out of order therefore shows up as a difference.
    for (int i = 0; i < m_installer.size(); ++i)
        m_installer[i] = static_cast<char>(i * 7 % 251);
    QFile exe(m_release + QStringLiteral("/KsSetup.exe"));
    QVERIFY(exe.open(QIODevice::WriteOnly));
    exe.write(m_installer);
    exe.close();
    // Exists on disk, so the 404 expected for it comes from its leading dot and not from a missing
    // file.
    QFile hidden(m_release + QStringLiteral("/.secret"));
    QVERIFY(hidden.open(QIODevice::WriteOnly));
    hidden.write("x");
    hidden.close();
    // Links: to a file outside the release folder, to the folder's parent,
    // and to a file of the folder itself.
    QFile outside(m_tmp.filePath(QStringLiteral("outside.txt")));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.write("not for download");
    outside.close();
    QVERIFY(QFile::link(outside.fileName(), m_release + QStringLiteral("/Outside.txt")));
    QVERIFY(QFile::link(m_tmp.path(), m_release + QStringLiteral("/Parent")));
    QVERIFY(QFile::link(m_release + QStringLiteral("/KsSetup.exe"),
                        m_release + QStringLiteral("/KsSetupLink.exe")));
}

// Status 1 means that the release is newer, 0 that it is not, and -1 that the installed version is
// unknown. The result is false where no comparison is made: for other software or a release
// without a version.
void TestUpdateService::decision_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileVersion");
    QTest::addColumn<QString>("release");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("status");
    QTest::newRow("newer") << "myKornstat"
                           << "1.0.0.0"
                           << "1.0.0.1" << true << 1;
    // The second part decides, 1 against 0, whatever follows it. The row also shows that the case
    // of the name does not matter.
    QTest::newRow("newer minor beats build") << "MYKORNSTAT"
                                             << "1.0.9.9"
                                             << "1.1" << true << 1;
    // Missing parts count as zero, so 2.0 equals 2.0.0.0.
    QTest::newRow("same") << "myKornstat"
                          << "2.0"
                          << "2.0.0.0" << true << 0;
    QTest::newRow("older release") << "myKornstat"
                                   << "3.0.0.0"
                                   << "2.9.9.9" << true << 0;
    // As numbers 10 is above 9, so the installed version is the newer one. Compared as text, 1.9
    // would come after 1.10 and an update would be offered.
    QTest::newRow("numeric not textual") << "myKornstat"
                                         << "1.10.0.0"
                                         << "1.9.0.0" << true << 0;
    QTest::newRow("no version stamp") << "myKornstat"
                                      << ""
                                      << "2.0.0.0" << true << -1;
    QTest::newRow("other software") << "Tillora"
                                    << "1.0.0.0"
                                    << "2.0.0.0" << false << 0;
    QTest::newRow("release without version") << "myKornstat"
                                             << "1.0.0.0"
                                             << "" << false << 0;
}

void TestUpdateService::decision()
{
    QFETCH(QString, name);
    QFETCH(QString, fileVersion);
    QFETCH(QString, release);
    QFETCH(bool, result);
    QFETCH(int, status);
    const auto a = UpdateDecision::decide(name, fileVersion, release, QStringLiteral("http://h/d.ini"));
    QCOMPARE(a.result, result);
    QCOMPARE(a.status, status);
    // The address is given only together with an offer; for the other statuses it must be empty.
    QCOMPARE(a.updateIniUrl, status == 1 ? QStringLiteral("http://h/d.ini") : QString());
}

void TestUpdateService::soapAnswersFromTheReleaseFolder_data()
{
    QTest::addColumn<QString>("fileVersion");
    QTest::addColumn<int>("status");
    QTest::newRow("newer") << "2.0.5.0" << 1;
    QTest::newRow("same") << "2.1.0.0" << 0;
    QTest::newRow("older") << "3.0.0.0" << 0;
    QTest::newRow("unknown") << "" << -1;
}

void TestUpdateService::soapAnswersFromTheReleaseFolder()
{
    QFETCH(QString, fileVersion);
    QFETCH(int, status);
    UpdateService service(options());
    QVERIFY(service.start());
    NetworkSoapTransport transport(m_nam);
    // UpdateStatus and UpdateIniURL are sent as 0 and empty, and come back in the response with
    // the service's answer.
    SoapCall call(transport, QUrl(service.soapUrl()), QStringLiteral("GetSoftwareUpdateInfo"),
                  {Soap::Parameter::string(QStringLiteral("SoftwareName"), QStringLiteral("myKornstat")),
                   Soap::Parameter::string(QStringLiteral("SerialNumber"), QStringLiteral("S-1")),
                   Soap::Parameter::string(QStringLiteral("FileVersion"), fileVersion),
                   Soap::Parameter::integer(QStringLiteral("UpdateStatus"), 0),
                   Soap::Parameter::string(QStringLiteral("UpdateIniURL"), QString())});
    // Connected before start(), so the finished signal cannot be missed.
    QSignalSpy spy(&call, &SoapCall::finished);
    call.start();
    QVERIFY(spy.wait(10000));
    const auto r = spy.first().first().value<SoapCallResult>();
    QVERIFY2(r.ok, qPrintable(r.errorText));
    QCOMPARE(r.message.operation, QStringLiteral("GetSoftwareUpdateInfoResponse"));
    QCOMPARE(r.message.value("return")->toBool(), std::optional<bool>(true));
    QCOMPARE(r.message.value("UpdateStatus")->toInt(), std::optional<qint32>(status));
    QCOMPARE(r.message.value("UpdateIniURL")->text,
             status == 1 ? service.fileUrl(QStringLiteral("ZephSoftwareUpdateInfo.ini")) : QString());
    const auto log = service.requests();
    QCOMPARE(log.size(), 1);
    // The quotes belong to the header value. Its last part is not the name of the operation
    // called, and the call is answered all the same.
    QCOMPARE(log.first().soapAction, QByteArray("\"urn:sdmMain-ISOAPdmMain#EchoMessage\""));
    QVERIFY(log.first().contentType.startsWith("text/xml"));
}

void TestUpdateService::badRequestsGetAFault_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    // Serves as the correct body, so that in the content type row the header alone is at fault.
    const QByteArray good = Soap::buildRequest(QStringLiteral("GetSoftwareUpdateInfo"), {});
    QTest::newRow("not xml") << QByteArray("text/xml") << QByteArray("hello");
    QTest::newRow("wrong content type") << QByteArray("application/json") << good;
    QTest::newRow("unknown operation")
        << QByteArray("text/xml") << Soap::buildRequest(QStringLiteral("DropTables"), {});
    QTest::newRow("other namespace") << QByteArray("text/xml")
                                     << Soap::buildRequest(QStringLiteral("GetSoftwareUpdateInfo"), {},
                                                           QStringLiteral("urn:other"));
    // Cuts off what stands before the envelope and puts a document type there instead, since XML
    // allows one only ahead of the root element.
    QTest::newRow("dtd") << QByteArray("text/xml")
                         << QByteArray("<!DOCTYPE x [<!ENTITY a \"b\">]>" +
                                       good.mid(good.indexOf("<SOAP-ENV:Envelope")));
}

void TestUpdateService::badRequestsGetAFault()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    UpdateService service(options());
    QVERIFY(service.start());
    // Posted directly and not through SoapCall, which leaves the content type and body free to be
    // wrong.
    QNetworkRequest request{QUrl(service.soapUrl())};
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply *reply = m_nam.post(request, body);
    QSignalSpy spy(reply, &QNetworkReply::finished);
    QVERIFY(spy.wait(10000));
    // The reply is deleted only when control returns to the event loop, so it can still be read
    // below.
    reply->deleteLater();
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 500);
    const Soap::ParseResult p = Soap::parse(reply->readAll());
    QVERIFY(p.ok);
    QVERIFY(p.message.isFault());
    // In SOAP 1.1 the Client code puts the fault on the sender's message, while the HTTP status is
    // 500 for either side.
    QCOMPARE(p.message.fault->code, QStringLiteral("SOAP-ENV:Client"));
}

// Sends the request with the given verb and waits up to ten seconds for its end. After a time-out
// the error may still read NoError, so callers should check the status or body as well.
TestUpdateService::Fetched TestUpdateService::get(const QString &url, const QByteArray &method)
{
    QNetworkReply *reply = m_nam.sendCustomRequest(QNetworkRequest(QUrl(url)), method);
    QSignalSpy spy(reply, &QNetworkReply::finished);
    // If the signal had already been sent, waiting for it would use up the full ten seconds.
    if (!reply->isFinished())
        spy.wait(10000);
    reply->deleteLater();
    return {reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            reply->readAll(), reply->rawHeader("Content-Length")};
}

void TestUpdateService::descriptionNamesThisService()
{
    UpdateService service(options());
    QVERIFY(service.start());
    const Fetched f = get(service.fileUrl(QStringLiteral("ZephSoftwareUpdateInfo.ini")));
    QCOMPARE(f.status, 200);
    QVERIFY(!f.body.contains("${BASE_URL}"));
    // The address put in for the placeholder must match the one fileUrl() gives, and the CRLF line
    // end has to survive the replacement.
    QVERIFY(f.body.contains("Install=" + service.fileUrl(QStringLiteral("KsSetup.exe")).toUtf8() + "\r\n"));
}

void TestUpdateService::filesAndFaultModes_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("wholeBody");
    QTest::addColumn<bool>("hasLength");
    QTest::newRow("plain") << "none"
                           << "KsSetup.exe" << QByteArray("GET") << 200 << true << true;
    QTest::newRow("head") << "none"
                          << "KsSetup.exe" << QByteArray("HEAD") << 200 << false << true;
    QTest::newRow("missing") << "none"
                             << "KsSetup2.exe" << QByteArray("GET") << 404 << false << false;
    QTest::newRow("hidden file") << "none"
                                 << ".secret" << QByteArray("GET") << 404 << false << false;
    // The encoded slashes keep the name a single path segment, so the client does not resolve the
    // dots itself and they reach the service.
    QTest::newRow("escape") << "none"
                            << "..%2F..%2Fetc%2Fpasswd" << QByteArray("GET") << 404 << false << false;
    QTest::newRow("link out of the folder") << "none"
                                            << "Outside.txt" << QByteArray("GET") << 404 << false << false;
    QTest::newRow("link to a folder") << "none"
                                      << "Parent" << QByteArray("GET") << 404 << false << false;
    // The link's target lies in the release folder, so the installer's bytes and length are
    // expected.
    QTest::newRow("link within the folder") << "none"
                                            << "KsSetupLink.exe" << QByteArray("GET") << 200 << true << true;
    QTest::newRow("404 mode") << "404"
                              << "KsSetup.exe" << QByteArray("GET") << 404 << false << false;
    // A chunked answer carries no Content-Length, yet the body must arrive whole.
    QTest::newRow("chunked") << "chunked"
                             << "KsSetup.exe" << QByteArray("GET") << 200 << true << false;
    QTest::newRow("slow") << "slow"
                          << "KsSetup.exe" << QByteArray("GET") << 200 << true << true;
    // The headers announce the full length with status 200, and then the connection ends early.
    QTest::newRow("drop") << "drop"
                          << "KsSetup.exe" << QByteArray("GET") << 200 << false << true;
}

void TestUpdateService::filesAndFaultModes()
{
    QFETCH(QString, fault);
    QFETCH(QString, file);
    QFETCH(QByteArray, method);
    QFETCH(int, status);
    QFETCH(bool, wholeBody);
    QFETCH(bool, hasLength);
    UpdateService::Options options = this->options();
    // Returns whether the fault name is known and writes the mode into the options, which must
    // happen before the service is made from them.
    QVERIFY(UpdateService::parseFault(fault, &options.fault));
    options.slowDelayMs = 1;
    // The 300000 bytes make four blocks of 65536 and a last one of 37856, so the transfer takes
    // several steps.
    options.blockBytes = 64 * 1024;
    UpdateService service(options);
    QVERIFY(service.start());
    // Joined by hand, so the file name goes into the address just as the data row spells it, %2F
    // included.
    const Fetched f = get(service.baseUrl() + QStringLiteral("/updates/") + file, method);
    QCOMPARE(f.status, status);
    // Rows with 404 and the HEAD row enter neither branch; for them the status counts, and for
    // HEAD the length checked below.
    if (wholeBody) {
        QCOMPARE(f.error, QNetworkReply::NoError);
        QCOMPARE(f.body, m_installer);
    } else if (status == 200 && method == "GET") {
        // A dropped connection is an error and never a whole body.
        QVERIFY(f.error != QNetworkReply::NoError);
        QVERIFY(f.body.size() < m_installer.size());
    }
    // A missing header reads as an empty array, which is what the chunked row expects.
    if (status == 200)
        QCOMPARE(f.contentLength, hasLength ? QByteArray::number(m_installer.size()) : QByteArray());
}

void TestUpdateService::executablePrintsItsPortAndEndsOnSigterm()
{
    QProcess process;
    process.start(QStringLiteral(UPDATE_SERVICE_EXE), {QStringLiteral("--release-dir"), m_release});
    QVERIFY(process.waitForStarted());
    QByteArray out;
    // The line may arrive in pieces, so output is gathered until the newline. The loop also ends
    // when nothing comes for ten seconds, and the check below then fails.
    while (!out.contains('\n') && process.waitForReadyRead(10000))
        out += process.readAllStandardOutput();
    QVERIFY2(out.startsWith("port "), out.constData());
    // For "port 8080\n" the newline is at index 9, so 9 - 5 = 4 characters are taken after the
    // prefix.
    const int port = out.mid(5, out.indexOf('\n') - 5).toInt();
    QVERIFY(port > 0);
    const Fetched f = get(QStringLiteral("http://127.0.0.1:%1/updates/KsSetup.exe").arg(port));
    QCOMPARE(f.body, m_installer);
    process.terminate(); // SIGTERM
    QVERIFY(process.waitForFinished(10000));
    // A process that SIGTERM kills outright is reported as CrashExit, so a normal exit with code 0
    // shows that the signal was handled.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

void TestUpdateService::httpsServesOnlyAVerifiedPeer()
{
    if (!QSslSocket::supportsSsl())
        QSKIP("Qt has no TLS backend here");
    // A certificate for 127.0.0.1 made for this test only.
    const QString key = m_tmp.filePath(QStringLiteral("key.pem"));
    const QString cert = m_tmp.filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    // The certificate signs itself, so it can later be added as its own authority. The IP entry
    // matches the host in the service's address, and -nodes leaves the key without a passphrase.
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                   "-keyout", key, "-out", cert, "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                   "subjectAltName=IP:127.0.0.1"});
    QVERIFY(openssl.waitForFinished(30000));
    QCOMPARE(openssl.exitCode(), 0);
    UpdateService::Options o = options();
    o.certFile = cert;
    o.keyFile = key;
    UpdateService service(o);
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    QVERIFY(service.baseUrl().startsWith(QLatin1String("https://127.0.0.1:")));

    // Builds a new request on each call, so the second one picks up the default TLS configuration
    // set in between.
    auto fetch = [this, &service] {
        QNetworkRequest request(QUrl(service.fileUrl(QStringLiteral("KsSetup.exe"))));
        NetworkPolicy::apply(request);
        QNetworkReply *reply = m_nam.get(request);
        QSignalSpy spy(reply, &QNetworkReply::finished);
        if (!reply->isFinished())
            spy.wait(10000);
        reply->deleteLater();
        return std::make_pair(reply->error(), reply->readAll());
    };
    // Not trusted: the transfer fails, nothing is read.
    const auto refused = fetch();
    QCOMPARE(refused.first, QNetworkReply::SslHandshakeFailedError);
    QVERIFY(refused.second.isEmpty());
    // Trusted: the same request succeeds.
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = saved;
    trusting.addCaCertificates(cert);
    // The default applies to the whole process. It is put back before the comparisons, because a
    // failing QCOMPARE returns at once and would leave the test certificate trusted.
    QSslConfiguration::setDefaultConfiguration(trusting);
    // Makes the second fetch open a new connection, with a handshake under the new configuration.
    m_nam.clearConnectionCache();
    const auto accepted = fetch();
    QSslConfiguration::setDefaultConfiguration(saved);
    QCOMPARE(accepted.first, QNetworkReply::NoError);
    QCOMPARE(accepted.second, m_installer);
}

QTEST_GUILESS_MAIN(TestUpdateService)
#include "tst_updateservice.moc"
