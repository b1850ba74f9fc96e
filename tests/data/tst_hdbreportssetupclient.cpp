// Report definitions of the setup database: copying one definition's rows
// into another over the file's own column order.
#include "ClientDataSet.h"
#include "SetupDbBuilder.h"
#include "TestFolders.h"
#include "dmHDBReportsSetupClient.h"
#include "dmTlSetFileServer.h"
#include "testsupport_dataenv.h"

#include <QtTest>

using DataTestSupport::execOn;
using DataTestSupport::readValue;

namespace {

// The builder's one definition and its one row.
const QString kSourceReport = QStringLiteral("{00000160-0000-4000-8000-000000000160}");
// A second definition that init() inserts without rows, so rows found under it later must come
// from the copy.
const QString kTargetReport = QStringLiteral("{000001A0-0000-4000-8000-0000000001A0}");

} // namespace

// init() gives each test function a new file, environment and server, so saved changes do not
// reach another test.
class TestHDBReportsSetupClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void copiedRowsBelongToThisDefinition();

private:
    TestFolders m_dir;
    QString m_file;
    // Created before the server and reset after it, so the environment is in place for the
    // server's whole life.
    std::unique_ptr<DataTestSupport::Scopes> m_env;
    std::shared_ptr<TdmTlSetFileServer> m_server;
};

void TestHDBReportsSetupClient::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestHDBReportsSetupClient::init()
{
    m_env = std::make_unique<DataTestSupport::Scopes>();
    // Static, so the number survives between calls: the first test writes to setup1, the next to
    // setup2.
    static int n = 0;
    const QString folder = m_dir.filePath(QStringLiteral("setup%1").arg(++n));
    QDir().mkpath(folder);
    QString error;
    m_file = SetupDbBuilder::write(folder, &error);
    QVERIFY2(!m_file.isEmpty(), qPrintable(error));
    // Inserted before the server opens the file. The definition's own DisplayOrder is 2, unlike
    // the 1 expected of the copied row.
    QVERIFY(
        execOn(m_file, QStringLiteral("insert into HDBReportMain (HDBReportMain_GUID, ReportType, "
                                      "DisplayOrder, Description, Active) values ('%1', 1, 2, 'Empty', 1)")
                           .arg(kTargetReport)));
    m_server = std::make_shared<TdmTlSetFileServer>();
    QVERIFY(m_server->OpenConnection(m_file, QStringLiteral("Microsoft.Jet.OLEDB.4.0"), false));
}

void TestHDBReportsSetupClient::cleanup()
{
    m_server.reset();
    m_env.reset();
}

void TestHDBReportsSetupClient::copiedRowsBelongToThisDefinition()
{
    // Source and target are separate clients over the same server, so both work on one file.
    TdmHDBReportsSetupClient source(nullptr, m_server->GetLocalRemoteServer(), m_server);
    QVERIFY(source.LoadData(kSourceReport));
    QCOMPARE(source.cdsHDBReportRows->recordCount(), 1);
    TdmHDBReportsSetupClient target(nullptr, m_server->GetLocalRemoteServer(), m_server);
    QVERIFY(target.LoadData(kTargetReport));
    QVERIFY(target.cdsHDBReportRows->isEmpty());

    // The target must already be loaded with its own definition; it was empty just before, so the
    // one row counted next was added here.
    QVERIFY(target.SetupData(&source));
    ClientDataSet *rows = target.cdsHDBReportRows;
    QCOMPARE(rows->recordCount(), 1);
    rows->first();
    // These values are read by field name, so a copy that shifted columns would put them in the
    // wrong fields and fail.
    QCOMPARE(rows->fieldByName(QStringLiteral("DisplayOrder")).asInteger(), 1);
    QCOMPARE(rows->fieldByName(QStringLiteral("HistoricCode")).asInteger(), 101);
    QCOMPARE(rows->fieldByName(QStringLiteral("DisplayDescription")).asString(),
             QStringLiteral("Gross revenue"));
    // The copy needs a new owner and a new row id. This shows only that both differ from the
    // source's; the counts after saving show which definition owns the row.
    QVERIFY(rows->fieldByName(QStringLiteral("HDBReportMain_GUID")).asString() != kSourceReport);
    QVERIFY(rows->fieldByName(QStringLiteral("HDBReportRows_GUID")).asString() !=
            QStringLiteral("{00000161-0000-4000-8000-000000000161}"));

    // Up to here the copy was checked in the dataset; the remaining checks query the file.
    QVERIFY(target.SaveData());
    const auto rowCount = [this](const QString &report) {
        return readValue(m_file,
                         QStringLiteral("select count(*) from HDBReportRows where HDBReportMain_GUID = '%1'")
                             .arg(report))
            .toInt();
    };
    // One row still under the source shows that the rows were copied, not moved.
    QCOMPARE(rowCount(kSourceReport), 1);
    QCOMPARE(rowCount(kTargetReport), 1);
    QCOMPARE(
        readValue(m_file, QStringLiteral("select DisplayOrder from HDBReportRows where HDBReportMain_GUID "
                                         "= '%1'")
                              .arg(kTargetReport))
            .toInt(),
        1);
}

QTEST_GUILESS_MAIN(TestHDBReportsSetupClient)
#include "tst_hdbreportssetupclient.moc"
