/*
 * Runs TdmKornstatDb against a KornstatService that uses certificates made by the openssl tool: a
 * rogue one has to be refused at login, and one signed by the test authority has to carry a
 * request from storing its options to fetching its lines. The last test leaves the network out and
 * runs the client's read-back query straight on the store. The store and the INI file are shared;
 * writeSettings points the file at the service of the current test before the client is built. The
 * services stop the store's queries when they go, so a test that uses the store directly has to
 * resume them first.
 */
#include "DemoPopulation.h"
#include "DemoReportLines.h"
#include "DemoSeed.h"
#include "IniFile.h"
#include "KornstatService.h"
#include "KornstatStore.h"
#include "Messenger.h"
#include "TestFolders.h"
#include "dmKornstatDb.h"

#include "RowStore.h"

#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTest>

// The service client against our own service over HTTPS on a loopback
// port, with a certificate authority made for the test.
class TestKornstatClientService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void untrustedCertificateIsRefused();
    void fullRoundTrip();
    void readBackAsksOnlyForItsWindow();

private:
    bool openssl(const QStringList &arguments);
    std::unique_ptr<KornstatService> startService(const QString &cert, const QString &key);
    void writeSettings(const KornstatService &service);

    TestFolders m_dir{TestFolders::Layout::Shared};
    QString m_ini;
    std::unique_ptr<KornstatStore> m_store;
    RecordingMessenger m_messages;
    std::unique_ptr<MessengerScope> m_messengerScope;
};

// The bare file names in the arguments are resolved in m_dir, because that is the working
// directory of the process.
bool TestKornstatClientService::openssl(const QStringList &arguments)
{
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    p.start(QStringLiteral("openssl"), arguments);
    // waitForFinished() also returns false when the program could not be started, so a machine
    // without openssl ends up here too. The exit code means something only after a normal exit,
    // hence the order.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning() << "openssl" << arguments << p.readAllStandardError();
        return false;
    }
    return true;
}

void TestKornstatClientService::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_ini = m_dir.filePath(QStringLiteral("myKornstat.INI"));
    m_messengerScope = std::make_unique<MessengerScope>(m_messages);

    // A test authority, a server certificate it signed for 127.0.0.1, and a
    // self-signed one nobody vouches for.
    const QString san = QStringLiteral("subjectAltName=IP:127.0.0.1");
    // The first call doubles as a probe: where openssl is missing or too limited, the whole test
    // is skipped. After it has worked once, a failing call is a real failure, so the calls below
    // use QVERIFY.
    if (!openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem",
                  "-days", "2", "-subj", "/CN=Kornstat Test CA"}))
        QSKIP("openssl cannot make the test certificates");
    // The client connects by address, so the certificate must list that address as an alternative
    // name; the common name is not enough to match an IP address.
    QVERIFY(openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr",
                     "-subj", "/CN=127.0.0.1", "-addext", san}));
    // Signing a request drops its extensions unless told to copy them; without the copy option the
    // alternative name would be lost and the trusted server would fail on its name.
    QVERIFY(openssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                     "-CAcreateserial", "-out", "server.pem", "-days", "2", "-copy_extensions", "copy"}));
    // Same subject and alternative name as the good certificate, so the missing signature of a
    // known authority is the one thing left to refuse.
    QVERIFY(openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "rogue.key", "-out",
                     "rogue.pem", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", san}));

    KornstatStore::Options options;
    options.fileName = m_dir.filePath(QStringLiteral("kornstat.sqlite"));
    m_store = std::make_unique<KornstatStore>(options);
    QString error;
    QVERIFY2(m_store->open(&error), qPrintable(error));
    DemoData::PopulationOptions population;
    population.farmYears = 300;
    QVERIFY2(DemoSeed::initDemo(*m_store, population, &error), qPrintable(error));
}

void TestKornstatClientService::cleanupTestCase()
{
    // Ends the scope while m_messages is still there for it to refer to.
    m_messengerScope.reset();
}

// Returns null after a warning when the service does not start, and the callers check for that;
// QVERIFY cannot be used here because it returns without a value. The caller owns the service,
// which therefore ends with the test.
std::unique_ptr<KornstatService> TestKornstatClientService::startService(const QString &cert,
                                                                         const QString &key)
{
    KornstatService::Options options;
    options.certFile = m_dir.filePath(cert);
    options.keyFile = m_dir.filePath(key);
    auto service = std::make_unique<KornstatService>(*m_store, options);
    QString error;
    if (!service->start(&error)) {
        qWarning() << "service did not start:" << error;
        return nullptr;
    }
    return service;
}

// Needed after each start, as the URLs belong to that one service, and before a TdmKornstatDb is
// built on the file.
void TestKornstatClientService::writeSettings(const KornstatService &service)
{
    IniFile ini(m_ini);
    QVERIFY(ini.writeString(QStringLiteral("LOGIN"), QStringLiteral("DefaultServer"), service.soapUrl()));
    QVERIFY(ini.writeString(QStringLiteral("KORNSTAT"), QStringLiteral("ReportURL"), service.triggerUrl()));
}

void TestKornstatClientService::untrustedCertificateIsRefused()
{
    auto service = startService(QStringLiteral("rogue.pem"), QStringLiteral("rogue.key"));
    QVERIFY(service);
    writeSettings(*service);
    TdmKornstatDb db(nullptr, nullptr, m_ini);
    // This class has no init(), so the tests that look at messages clear the recorder themselves.
    m_messages.clear();
    QVERIFY(!db.LogIntoServer());
    const QStringList texts = m_messages.texts();
    // One box only: the client is called directly here, without a report run that would add its
    // own message.
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts[0].section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("A connection with Kornstat could not be established"));
    // The box names the server and says the handshake was the problem.
    QVERIFY2(texts[0].contains(QStringLiteral("Kornstat at %1: ").arg(service->soapUrl())),
             qPrintable(texts[0]));
    QVERIFY2(texts[0].contains(QStringLiteral("SSL"), Qt::CaseInsensitive) ||
                 texts[0].contains(QStringLiteral("certificate"), Qt::CaseInsensitive),
             qPrintable(texts[0]));
    // The handshake failed before any request reached the service.
    QVERIFY(service->requests().isEmpty());
}

void TestKornstatClientService::fullRoundTrip()
{
    // Trust the test authority, as an installation trusts the system's.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    const auto ca = QSslCertificate::fromPath(m_dir.filePath(QStringLiteral("ca.pem")));
    // fromPath() returns an empty list for a missing or unreadable file, which would otherwise
    // surface later as a puzzling handshake failure.
    QCOMPARE(ca.size(), 1);
    tls.addCaCertificates(ca);
    // The default holds for the whole process and is picked up by connections made afterwards, so
    // it is set before the client exists. It is not put back and stays in force for the rest of
    // the program.
    QSslConfiguration::setDefaultConfiguration(tls);

    auto service = startService(QStringLiteral("server.pem"), QStringLiteral("server.key"));
    QVERIFY(service);
    writeSettings(*service);
    TdmKornstatDb db(nullptr, nullptr, m_ini);
    m_messages.clear();
    QVERIFY(db.LogIntoServer());
    // A number sent and returned unchanged shows that calls and answers are encoded alike on both
    // sides before the larger record is tried.
    QCOMPARE(db.EchoInteger(91503), 91503);

    TThermoOptRec r = TThermoOptRec::farmWindowDefaults();
    r.ReportType = DemoData::reports().first().reportCode;
    r.State = QStringLiteral("0");
    r.GroupName = QString::fromLatin1(kAllGroupsGuid);
    r.Region = QStringLiteral("0");
    r.County = QStringLiteral("0");
    r.SpSortsToInc = QStringLiteral("0");
    r.SpSortsToExc = QStringLiteral("0");
    QStringList years;
    // The years travel as one text: 2022 and 2023 would become "2022, 2023".
    for (const int y : DemoData::years())
        years << QString::number(y);
    r.Years = years.join(QStringLiteral(", "));
    for (QString *c : {&r.FarmType, &r.CropAcres, &r.GrossFarmInc, &r.NetFarmIncome, &r.TotalFmAssets,
                       &r.DebtToAssetRatio, &r.AgeOfOperator, &r.YearsFarming})
        *c = QStringLiteral("0");
    r.QueryDesc = QStringLiteral("round trip");

    // Nothing finished yet: stored, read back, triggered, fetched.
    QCOMPARE(db.PutOptionsAndGetReportID(r), 0);
    // The 0 above says that no finished report matches, so the id of the row just stored has to be
    // read back separately; the trigger needs it.
    const int id = db.GetCurrReportIDBackFromDB();
    QVERIFY(id > 0);
    QCOMPARE(db.CurrentReportId(), id);
    // Empty before the trigger, so the lines found below are the result of it.
    QVERIFY(db.GetReportResults()->isEmpty());
    db.LaunchKornstatReport(id);
    // Asks again until lines arrive or 30 seconds have passed. Qt's retry macro keeps the event
    // loop running between tries, which a service living in the same process may need to answer.
    QTRY_VERIFY_WITH_TIMEOUT(!db.GetReportResults()->isEmpty(), 30000);
    ClientDataSet *lines = db.GetReportResults();
    QCOMPARE(lines->recordCount(), int(DemoData::reports().first().lines.size()));
    // A group that is too small also yields a line, with this title, so finding some lines does
    // not yet prove a report.
    QVERIFY(lines->fieldByName(QStringLiteral("LineTitle")).asString() != QLatin1String(kNoDataLineTitle));
    QVERIFY(lines->fieldByName(QStringLiteral("GroupCount")).asInteger() >= 10);

    // The same options again find the finished request; a new row is stored all the same.
    QCOMPARE(db.PutOptionsAndGetReportID(r), id);
    // Two ids are in play: the call returned the older, finished request, while the row it stored
    // has a higher id of its own.
    QVERIFY(db.GetCurrReportIDBackFromDB() > id);

    bool sawTrigger = false;
    for (const KornstatService::RecordedRequest &req : service->requests()) {
        if (req.path.startsWith(QLatin1String(KornstatService::kTriggerPath))) {
            sawTrigger = true;
            QCOMPARE(req.method, QStringLiteral("POST"));
            // The launch was made once, with the first id; were that 7, the query would read
            // "RecId=7".
            QCOMPARE(req.query, QStringLiteral("RecId=%1").arg(id));
            QCOMPARE(req.status, 200);
        } else {
            // The SOAP calls of this test, from login to fetching the lines, are expected to carry
            // this same action, whatever method they invoke. The quotation marks are part of the
            // header's value.
            QCOMPARE(req.soapAction, QByteArray("\"urn:sdmMain-ISOAPdmMain#EchoMessage\""));
            QCOMPARE(req.status, 200);
        }
    }
    QVERIFY(sawTrigger);
    QVERIFY(m_messages.messages().isEmpty());
}

void TestKornstatClientService::readBackAsksOnlyForItsWindow()
{
    m_store->resumeQueries(); // the services of the tests before stopped them
    // Many earlier requests of one machine, one of them now; another
    // machine's request now.
    const QDateTime now(QDate(2026, 3, 4), QTime(10, 20, 30, 400), Qt::UTC);
    FieldDefs defs = {FieldDef(QStringLiteral("RecDate"), FieldType::DateTime),
                      FieldDef(QStringLiteral("IP"), FieldType::String, 50),
                      FieldDef(QStringLiteral("QueryDesc"), FieldType::Memo)};
    RowStore delta(defs);
    const QString machine = QStringLiteral("4711");
    // Steps of 37 seconds: the nearest row lies 37 seconds before now, the farthest 1480, so none
    // of them comes near the window.
    for (int i = 1; i <= 40; ++i)
        delta.addRow({now.addSecs(-37 * i), machine, QStringLiteral("earlier")});
    // These three rows pin the edges: 1.5 seconds after now must be found, 2 seconds before or
    // after must not.
    delta.addRow({now.addMSecs(-2000), machine, QStringLiteral("just outside")});
    delta.addRow({now.addMSecs(1500), machine, QStringLiteral("this one")});
    delta.addRow({now.addMSecs(2000), machine, QStringLiteral("just outside")});
    // Exactly at now, so the time cannot exclude it and only the machine can.
    delta.addRow({now, QStringLiteral("4712"), QStringLiteral("other machine")});
    KornstatStore::ApplyResult applied;
    KornstatStore::Failure failure;
    QVERIFY2(m_store->applyUpdates(QStringLiteral("dspvdrMatchingOptions"), delta, &applied, &failure),
             qPrintable(failure.message));
    QCOMPARE(applied.errorCount, 0);

    // Text and parameters come from the client's own functions, so the test follows when the
    // client's query changes.
    const ParamList bounded = TdmKornstatDb::readBackQueryParams(machine, now);
    QList<KornstatStore::Param> params;
    for (const QString &name : bounded.names())
        params.append({name, bounded.value(name)});
    const auto window = m_store->select(QStringLiteral("dsprvdrMyOptions"),
                                        TdmKornstatDb::readBackQueryText(), params, &failure);
    QVERIFY2(window, qPrintable(failure.message));
    // The same machine without a time limit, as a control: 40 earlier rows and the 3 around now
    // make 43, which shows that the rows were stored and that the window is what leaves one.
    const auto every = m_store->select(
        QStringLiteral("dsprvdrMyOptions"),
        QStringLiteral("Select * from KornstatUserQuery where IP = :pIP order by RecDate desc"),
        {{QStringLiteral("pIP"), machine}}, &failure);
    QVERIFY2(every, qPrintable(failure.message));
    QCOMPARE(every->liveCount(), 43);
    QCOMPARE(window->liveCount(), 1);
    // The column is looked up by name because the select returns all columns of the table, not
    // just the three filled above.
    const int desc = FieldTypes::indexOf(window->fieldDefs(), QStringLiteral("QueryDesc"));
    QCOMPARE(window->cell(window->order().front(), desc).toString(), QStringLiteral("this one"));
}

QTEST_MAIN(TestKornstatClientService)
#include "tst_kornstatclientservice.moc"
