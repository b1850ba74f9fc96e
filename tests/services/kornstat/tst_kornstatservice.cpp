/*
 * Runs the service inside the test process and calls it over loopback HTTPS, then starts the
 * service executable as a child and calls that over plain HTTP. soap and soapBody go through the
 * program's own NetworkSoapTransport and SoapCall, while send makes bare requests for the trigger
 * and for refusals. The slots share one store and one service and must run in the declared order:
 * untrustedCertificateIsRefused needs the authority still unknown, and httpsRoundTrip then
 * installs it for the whole process, which the later HTTPS slots rely on.
 */
#include "DataPacketXml.h"
#include "DemoPopulation.h"
#include "DemoReportLines.h"
#include "DemoSeed.h"
#include "KornstatService.h"
#include "NetworkPolicy.h"
#include "NetworkSoapTransport.h"
#include "SoapCall.h"
#include "testsupport_kornstat.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

using namespace KornstatTest;

// The service on a real loopback port over HTTPS, with a certificate
// authority made for the test: the program's transport talks to it once the
// authority is trusted, and refuses it before.
class TestKornstatService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void untrustedCertificateIsRefused();
    void httpsRoundTrip();
    void answersTravelUncompressed();
    void triggerAnswers_data();
    void triggerAnswers();
    void oversizedBodyIsRefused();
    void executablePrintsItsPortAndEndsOnSigterm();

private:
    // A status of 0 means that no HTTP answer arrived, as after a failed handshake. Qt sets error
    // for 4xx and 5xx answers as well, so status is what tells a refusal from a broken connection.
    struct Http
    {
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        int status = 0;
        QByteArray body;
    };
    Http send(const QByteArray &method, const QString &url, const QByteArray &body = {},
              const QByteArray &contentType = "application/x-www-form-urlencoded");
    SoapCallResult soap(const QString &operation, const QList<Soap::Parameter> &parameters);
    SoapCallResult soapBody(const QByteArray &body);
    bool openssl(const QStringList &args);

    // Members are destroyed in reverse order: the service first, then the store it was given, and
    // last the directory with the database and the keys. Keep the fields in this order.
    QTemporaryDir m_tmp;
    std::unique_ptr<KornstatStore> m_store;
    std::unique_ptr<KornstatService> m_service;
};

bool TestKornstatService::openssl(const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(m_tmp.path());
    p.start(QStringLiteral("openssl"), args);
    // waitForFinished also returns false when the program could not be started or still runs after
    // 60 seconds. The exit code means something only after a normal exit, so that is tested first.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("openssl %s: %s", qPrintable(args.join(u' ')), p.readAllStandardError().constData());
        return false;
    }
    return true;
}

void TestKornstatService::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    // A certificate authority and a server certificate for 127.0.0.1 it signed.
    QFile ext(m_tmp.filePath(QStringLiteral("server.ext")));
    QVERIFY(ext.open(QIODevice::WriteOnly));
    ext.write("basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
              "extendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n");
    ext.close();
    // The three commands build on each other's files: the authority's key and certificate, then
    // the server's key and signing request, then the certificate the authority signs from that
    // request. The names are relative to m_tmp, where openssl() runs.
    QVERIFY(
        openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.crt",
                 "-days", "2", "-subj", "/CN=Kornstat Test CA", "-addext",
                 "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"}));
    QVERIFY(openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr",
                     "-subj", "/CN=127.0.0.1"}));
    QVERIFY(openssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key",
                     "-CAcreateserial", "-out", "server.crt", "-days", "2", "-extfile", "server.ext"}));

    KornstatStore::Options so;
    so.fileName = m_tmp.filePath(QStringLiteral("kornstat.db"));
    m_store = std::make_unique<KornstatStore>(so);
    QString error;
    QVERIFY2(m_store->open(&error), qPrintable(error));
    DemoData::PopulationOptions demo;
    demo.farmYears = 600;
    QVERIFY2(DemoSeed::initDemo(*m_store, demo, &error), qPrintable(error));

    KornstatService::Options o;
    o.certFile = m_tmp.filePath(QStringLiteral("server.crt"));
    o.keyFile = m_tmp.filePath(QStringLiteral("server.key"));
    // This is 524288 bytes. oversizedBodyIsRefused sends a text of 614400 characters to exceed it,
    // so the two numbers have to be changed together.
    o.maxBodyBytes = 512 * 1024;
    m_service = std::make_unique<KornstatService>(*m_store, o);
    QVERIFY2(m_service->start(&error), qPrintable(error));
    QVERIFY(m_service->port() > 0);
    QVERIFY(m_service->soapUrl().startsWith(QLatin1String("https://127.0.0.1:")));
}

TestKornstatService::Http TestKornstatService::send(const QByteArray &method, const QString &url,
                                                    const QByteArray &body, const QByteArray &contentType)
{
    // A new manager for each request has no connection left open from an earlier one, so an HTTPS
    // request makes its own handshake under the trust settings of that moment.
    QNetworkAccessManager nam;
    QNetworkRequest req{QUrl(url)};
    NetworkPolicy::apply(req);
    req.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply *reply = nam.sendCustomRequest(req, method, body);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Http h{reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
           reply->readAll()};
    reply->deleteLater();
    return h;
}

SoapCallResult TestKornstatService::soapBody(const QByteArray &body)
{
    // The raw body through the program's transport and the call's reading.
    QNetworkAccessManager nam;
    NetworkSoapTransport transport(nam);
    auto reply = transport.post(QUrl(m_service->soapUrl()), Soap::kSoapAction, body);
    // The spy must be attached before the event loop runs again, or finished could pass unseen.
    // After 30 seconds without it the caller gets a default SoapCallResult.
    QSignalSpy spy(reply.get(), &SoapTransportReply::finished);
    if (!spy.wait(30000))
        return {};
    return SoapCall::interpret(spy.first().first().value<SoapHttpResult>());
}

SoapCallResult TestKornstatService::soap(const QString &operation, const QList<Soap::Parameter> &parameters)
{
    return soapBody(Soap::buildRequest(operation, parameters));
}

void TestKornstatService::untrustedCertificateIsRefused()
{
    // The count is taken before the call and compared afterwards, so the check does not depend on
    // how many requests were recorded earlier.
    const qsizetype served = m_service->requests().size();
    const SoapCallResult r =
        soap(QStringLiteral("EchoString"),
             {Soap::Parameter::string(QStringLiteral("aInputString"), QStringLiteral("x"))});
    QVERIFY(!r.ok);
    QCOMPARE(r.httpStatus, 0);
    QVERIFY(!r.errorText.isEmpty());
    // The handshake failed: no request reached the service.
    QCOMPARE(m_service->requests().size(), served);
    const Http trigger = send("POST", m_service->triggerUrl() + QStringLiteral("1"));
    QVERIFY(trigger.error != QNetworkReply::NoError);
    QCOMPARE(trigger.status, 0);
}

void TestKornstatService::httpsRoundTrip()
{
    // From here on the test authority is trusted, as an administrator would
    // install it.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    QVERIFY(tls.addCaCertificates(m_tmp.filePath(QStringLiteral("ca.crt"))));
    // The default configuration belongs to the whole process and is not put back at the end of
    // this slot, so the slots after it connect with the authority trusted.
    QSslConfiguration::setDefaultConfiguration(tls);

    SoapCallResult r =
        soap(QStringLiteral("EchoString"),
             {Soap::Parameter::string(QStringLiteral("aInputString"), QStringLiteral("myKornstat"))});
    QVERIFY2(r.ok, qPrintable(r.errorText));
    QCOMPARE(r.message.value(QStringLiteral("return"))->text, QStringLiteral("myKornstat"));

    // Store, read back, trigger, fetch.
    const auto request =
        farmRequest(3, QStringLiteral("2022, 2023"), {{QStringLiteral("IP"), QStringLiteral("-42")}});
    // The IP of -42 marks this request, so that the query below finds this one row and can read
    // the Id it was stored under.
    r = soapBody(applyUpdates(QStringLiteral("dspvdrMatchingOptions"), insertDelta(request)));
    QVERIFY2(r.ok, qPrintable(r.errorText));
    QCOMPARE(r.message.value(QStringLiteral("ErrorCount"))->toInt().value(), 0);

    r = soapBody(
        getRecords(QStringLiteral("dsprvdrMyOptions"),
                   QStringLiteral("Select * from KornstatUserQuery where IP = '-42' order by RecDate desc")));
    QVERIFY2(r.ok, qPrintable(r.errorText));
    const auto packet = r.message.value(QStringLiteral("return"))->toBase64();
    QVERIFY(packet);
    QString error;
    const auto rows = DataPacketXml::read(*packet, &error);
    QVERIFY2(rows, qPrintable(error));
    QCOMPARE(rows->liveCount(), 1);
    const int id = cell(*rows, 0, QStringLiteral("Id")).toInt();

    // The results are fetched right after this answer without polling, so a 200 has to mean that
    // the lines can already be read.
    const Http trigger = send("POST", m_service->triggerUrl() + QString::number(id));
    QCOMPARE(trigger.error, QNetworkReply::NoError);
    QCOMPARE(trigger.status, 200);

    r = soapBody(getRecords(
        QStringLiteral("dsprvdrPercentileResults"),
        QStringLiteral("select * from ThermoChartResults where ReportID = %1 order by LineNumber").arg(id),
        {{QStringLiteral("ReportID"), QVariant()}}));
    QVERIFY2(r.ok, qPrintable(r.errorText));
    const auto lines = DataPacketXml::read(*r.message.value(QStringLiteral("return"))->toBase64(), &error);
    QVERIFY2(lines, qPrintable(error));
    QCOMPARE(lines->liveCount(), int(DemoData::findReport(4, 3)->lines.size()));

    // What reached the service: the program's SOAPAction on every call, and
    // the trigger as an empty form with the identifier in the query.
    bool sawTrigger = false;
    // The loop accepts no recorded trigger but this one, so slots that send other triggers have to
    // come later. Echo, update and record calls share one SOAPAction; it is written out here with
    // its quotes, so a changed constant fails the test.
    for (const KornstatService::RecordedRequest &req : m_service->requests()) {
        if (req.path == QLatin1String(KornstatService::kSoapPath)) {
            QCOMPARE(req.soapAction, QByteArray("\"urn:sdmMain-ISOAPdmMain#EchoMessage\""));
            QVERIFY(req.contentType.startsWith("text/xml"));
        } else if (req.path == QLatin1String(KornstatService::kTriggerPath)) {
            sawTrigger = true;
            QCOMPARE(req.method, QStringLiteral("POST"));
            QCOMPARE(req.query, QStringLiteral("RecId=%1").arg(id));
            QVERIFY(req.body.isEmpty());
            QCOMPARE(req.status, 200);
        }
    }
    QVERIFY(sawTrigger);
}

void TestKornstatService::answersTravelUncompressed()
{
    // A client that offers every encoding still gets the answer as it is:
    // compressing costs the service more than the bytes it would save.
    QNetworkAccessManager nam;
    QNetworkRequest req{QUrl(m_service->soapUrl())};
    NetworkPolicy::apply(req);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml; charset=utf-8"));
    req.setRawHeader("SOAPAction", QByteArray("\"") + Soap::kSoapAction + '"');
    // Setting this header by hand turns off Qt's own decompression, so the headers and body below
    // are those that travelled.
    req.setRawHeader("Accept-Encoding", "br, gzip, deflate");
    // Two thousand equal letters would shrink greatly under any of these encodings, so finding
    // them unchanged in the body shows that none was applied.
    const QString text = QString(2000, QLatin1Char('k'));
    QNetworkReply *reply =
        nam.post(req, Soap::buildRequest(QStringLiteral("EchoString"),
                                         {Soap::Parameter::string(QStringLiteral("aInputString"), text)}));
    QSignalSpy done(reply, &QNetworkReply::finished);
    QVERIFY(done.wait(30000));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QVERIFY(!reply->hasRawHeader("Content-Encoding"));
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    QVERIFY(body.contains(text.toLatin1()));
    const SoapCallResult r = SoapCall::interpret({true, 200, body, {}});
    QVERIFY2(r.ok, qPrintable(r.errorText));
    QCOMPARE(r.message.value(QStringLiteral("return"))->text, text);

    // The program's transport asks for no encoding, and reads the answer.
    const SoapCallResult mine =
        soap(QStringLiteral("EchoString"), {Soap::Parameter::string(QStringLiteral("aInputString"), text)});
    QVERIFY2(mine.ok, qPrintable(mine.errorText));
    QCOMPARE(mine.message.value(QStringLiteral("return"))->text, text);
}

void TestKornstatService::triggerAnswers_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("status");
    QTest::newRow("unknown id") << QByteArray("POST") << "?RecId=987654" << 404;
    // The value begins with valid digits, so a parser that stopped at the first other character
    // would look for 12 instead of answering 400. A well-formed id that is not found, as in the
    // row above, gives 404.
    QTest::newRow("not a number") << QByteArray("POST") << "?RecId=12;drop" << 400;
    QTest::newRow("negative") << QByteArray("POST") << "?RecId=-1" << 400;
    QTest::newRow("missing") << QByteArray("POST") << "" << 400;
    // The id is well formed here, so the 405 comes from the method alone.
    QTest::newRow("get") << QByteArray("GET") << "?RecId=1" << 405;
}

void TestKornstatService::triggerAnswers()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, query);
    QFETCH(int, status);
    const Http h = send(method, m_service->baseUrl() + QLatin1String(KornstatService::kTriggerPath) + query);
    QCOMPARE(h.status, status);
}

void TestKornstatService::oversizedBodyIsRefused()
{
    const QByteArray big = Soap::buildRequest(
        QStringLiteral("EchoString"),
        {Soap::Parameter::string(QStringLiteral("aInputString"), QString(600 * 1024, QLatin1Char('x')))});
    const SoapCallResult r = soapBody(big);
    QVERIFY(!r.ok);
    // The client has to receive the 413 itself; a connection dropped halfway through the upload
    // would leave the status at 0.
    QCOMPARE(r.httpStatus, 413);
    const Http other = send("POST", m_service->baseUrl() + QStringLiteral("/other"), "x", "text/xml");
    QCOMPARE(other.status, 404);
}

void TestKornstatService::executablePrintsItsPortAndEndsOnSigterm()
{
    QProcess p;
    // The child gets a database of its own. Port 0 leaves the choice of a free port to the system,
    // so the test has to learn it from the output.
    p.start(QStringLiteral(KORNSTAT_SERVICE_EXE),
            {QStringLiteral("--db"), m_tmp.filePath(QStringLiteral("exe.db")), QStringLiteral("--init-demo"),
             QStringLiteral("--demo-farm-years"), QStringLiteral("100"), QStringLiteral("--port"),
             QStringLiteral("0")});
    QVERIFY(p.waitForStarted());
    QByteArray out;
    // Output may arrive in pieces, so the loop gathers it until a line is complete or 20 seconds
    // pass without more.
    while (!out.contains('\n') && p.waitForReadyRead(20000))
        out += p.readAllStandardOutput();
    QVERIFY2(out.startsWith("port "), out.constData());
    // The prefix is five characters long. For the line "port 40123" the newline is at index 10, so
    // mid takes 10 - 5 = 5 characters from index 5 and gives 40123.
    const int port = out.mid(5, out.indexOf('\n') - 5).toInt();
    QVERIFY(port > 0);

    const Http echo =
        send("POST", QStringLiteral("http://127.0.0.1:%1/mykornstatisapi.dll/soap/ISOAPdmMain").arg(port),
             Soap::buildRequest(QStringLiteral("EchoInteger"),
                                {Soap::Parameter::integer(QStringLiteral("aInputInteger"), 42)}),
             "text/xml; charset=\"utf-8\"");
    QCOMPARE(echo.status, 500); // no SOAPAction: refused
    QNetworkAccessManager nam;
    NetworkSoapTransport transport(nam);
    auto reply = transport.post(
        QUrl(QStringLiteral("http://127.0.0.1:%1/mykornstatisapi.dll/soap/ISOAPdmMain").arg(port)),
        Soap::kSoapAction,
        Soap::buildRequest(QStringLiteral("EchoInteger"),
                           {Soap::Parameter::integer(QStringLiteral("aInputInteger"), 42)}));
    QSignalSpy spy(reply.get(), &SoapTransportReply::finished);
    QVERIFY(spy.wait(20000));
    const SoapCallResult r = SoapCall::interpret(spy.first().first().value<SoapHttpResult>());
    QVERIFY2(r.ok, qPrintable(r.errorText));
    QCOMPARE(r.message.value(QStringLiteral("return"))->toInt().value(), 42);

    p.terminate(); // SIGTERM
    // A process killed by an unhandled SIGTERM is reported as CrashExit, so a normal exit with
    // code 0 shows that the service handled the signal. If a check above fails first, the
    // destructor of QProcess kills the child.
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestKornstatService)
#include "tst_kornstatservice.moc"
