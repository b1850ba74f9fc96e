/*
 * Checks the helper classes that look up report and risk variables in the loaded master list, and
 * the client module that loads, edits, copies and saves report definitions. The master list is
 * written and loaded once in initTestCase, and its data sets are shared by the tests, including
 * their cursors and filters. Report definitions live in a small SQLite file that init rebuilds for
 * every test. There, a client from reportsClient talks to a ReportsServer, and readValue shows
 * what was really stored.
 */
#include "ClientDataSet.h"
#include "Clock.h"
#include "DataProvider.h"
#include "DbConnection.h"
#include "HDBReportVarsHelperClass.h"
#include "MasterListBuilder.h"
#include "Messenger.h"
#include "RiskReportVarsHelperClass.h"
#include "TestFolders.h"
#include "dmHDBReportsSetupClient.h"
#include "dmMSTFileClient.h"
#include "dmTlMSTFileServer.h"
#include "testsupport_dataenv.h"

#include <QtTest>

namespace {

// ReportA owns two rows and ReportB none, so rows copied from one to the other can be told by
// counting.
const QString ReportA = QStringLiteral("{0A000000-0000-4000-8000-00000000000A}");
const QString ReportB = QStringLiteral("{0B000000-0000-4000-8000-00000000000B}");

using DataTestSupport::execOn;
using DataTestSupport::readValue;

// The report-definition providers of the setup database, over a small file.
class ReportsServer : public TdmTlCustomServer
{
public:
    // Builds one provider with a nested detail: the main record is fetched by its key, and its
    // report rows travel inside it in the field named by rowsFieldName(). The client therefore
    // loads and saves a definition as a unit.
    explicit ReportsServer(const QString &file)
    {
        auto connection = std::make_shared<DbConnection>();
        // The default open mode must allow writing, because the save tests store their changes
        // through this connection.
        connection->openFile(file);
        setConnection(connection);
        auto main = std::make_shared<DataProvider>(
            connection,
            QStringLiteral("select * from HDBReportMain where HDBReportMain_Guid = :HDBReportMain_Guid"),
            QStringLiteral("HDBReportMain"));
        // The detail query's parameter has the same name as the main table's key, which ties the
        // rows to their report. The fixture inserts display order 3 before 1, so the order by
        // clause is what puts 1001 first.
        main->addDetail(
            TdmHDBReportsSetupClient::rowsFieldName(),
            std::make_shared<DataProvider>(connection,
                                           QStringLiteral("select * from HDBReportRows where "
                                                          "HDBReportMain_Guid = :HDBReportMain_Guid "
                                                          "order by DisplayOrder"),
                                           QStringLiteral("HDBReportRows")));
        addProvider(TdmHDBReportsSetupClient::ProviderName(), main);
    }
    // Ignores a shared connection, so the module keeps the one opened in its constructor.
    void SetSQLConnection(const std::shared_ptr<DbConnection> &) override {}
    ServerModule *GetLocalRemoteServer() override { return this; }
};

} // namespace

class TestReportVarHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void reportVariablesByCode();
    void reportVariableNotFound();
    void reportTypeFilter();
    void summaryTypeOfAnOldFile();
    void helpersWithoutRows();
    void riskVariablesByCode();
    void riskVariablesOfTheCurrentRow();
    void riskVariableByAbbreviation();

    void loadReportDefinition();
    void saveStampsModifiedTime();
    void saveWithNothingLoaded();
    void newRecordDefaults();
    void setupFromAnotherDefinition();

private:
    std::unique_ptr<TdmHDBReportsSetupClient> reportsClient();

    TestFolders m_dir;
    // Declared before m_master so that the client is destroyed first, since members go in reverse
    // order of declaration.
    std::shared_ptr<TdmTlMSTFileServer> m_server;
    std::unique_ptr<TdmMSTFileClient> m_master;
    // Set anew by init; reportsClient opens whatever file this names at the time of the call.
    QString m_setupFile;
    std::unique_ptr<DataTestSupport::Scopes> m_env;
};

void TestReportVarHelpers::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    // An empty result means the file could not be written, and error then holds the reason.
    const QString file = MasterListBuilder::write(m_dir.path(), &error);
    QVERIFY2(!file.isEmpty(), qPrintable(error));
    m_server = std::make_shared<TdmTlMSTFileServer>();
    QVERIFY(m_server->OpenConnection(file, QStringLiteral("Microsoft.Jet.OLEDB.4.0"), true));
    m_master = std::make_unique<TdmMSTFileClient>(nullptr, m_server.get(), m_server);
    QVERIFY2(m_master->LoadData(QString()), qPrintable(m_master->LoadDataErrMsg()));
}

void TestReportVarHelpers::init()
{
    // The clock is set to a known moment, so that saveStampsModifiedTime and newRecordDefaults can
    // compare exact times.
    m_env = std::make_unique<DataTestSupport::Scopes>(QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7), Qt::UTC));
    // reportTypeFilter works on this shared data set. Should it stop halfway, its filter would
    // otherwise hide variables such as 1001 from the tests that follow.
    m_master->cdsHDBReportVars->setFiltered(false);

    static int n = 0;
    m_setupFile = m_dir.filePath(QStringLiteral("setup%1.MST").arg(++n));
    // The inserts name no columns, so their values must follow the order in CREATE TABLE. ReportA
    // starts with a modified date in 2020 and ReportB with none, which lets the save test tell a
    // stamped record from an untouched one.
    QVERIFY(execOn(
        m_setupFile,
        {QStringLiteral("CREATE TABLE HDBReportMain (HDBReportMain_GUID GUID COLLATE NOCASE NOT NULL PRIMARY "
                        "KEY, ReportType INTEGER, DisplayOrder INTEGER, Description VARCHAR(40) COLLATE "
                        "NOCASE, Active BIT NOT NULL DEFAULT 0, IsUserDefined BIT NOT NULL DEFAULT 0, "
                        "DateCreated DATETIME, UserDateModified DATETIME, ZephDateModified DATETIME)"),
         QStringLiteral("CREATE TABLE HDBReportRows (HDBReportRows_GUID GUID COLLATE NOCASE NOT NULL PRIMARY "
                        "KEY, HDBReportMain_GUID GUID COLLATE NOCASE, DisplayOrder INTEGER, HistoricCode "
                        "INTEGER, DisplayDescription VARCHAR(80) COLLATE NOCASE, FontStyle INTEGER)"),
         QStringLiteral("INSERT INTO HDBReportMain VALUES ('%1', 1, 1, 'Liquidity', 1, 1, "
                        "'2020-01-01T00:00:00.000', '2020-01-02T00:00:00.000', NULL)")
             .arg(ReportA),
         QStringLiteral("INSERT INTO HDBReportMain VALUES ('%1', 1, 3, 'Empty report', 1, 1, NULL, NULL, "
                        "NULL)")
             .arg(ReportB),
         QStringLiteral("INSERT INTO HDBReportRows VALUES ('{0A000001-0000-4000-8000-000000000001}', '%1', "
                        "3, 1002, 'Gross cash income', 1)")
             .arg(ReportA),
         QStringLiteral("INSERT INTO HDBReportRows VALUES ('{0A000002-0000-4000-8000-000000000002}', '%1', "
                        "1, 1001, 'Net farm income', 0)")
             .arg(ReportA)}));
}

void TestReportVarHelpers::cleanup()
{
    // Ends the test's environment here, so the next init creates its own with no older one still
    // alive.
    m_env.reset();
}

std::unique_ptr<TdmHDBReportsSetupClient> TestReportVarHelpers::reportsClient()
{
    // Every client gets its own server and connection over the same file, so two clients in one
    // test share only what has been saved.
    auto server = std::make_shared<ReportsServer>(m_setupFile);
    return std::make_unique<TdmHDBReportsSetupClient>(nullptr, server.get(), server);
}

void TestReportVarHelpers::reportVariablesByCode()
{
    THDBReportVarsHelperClass &h = *m_master->HDBReportVarsInfo();
    QCOMPARE(h.DataSet(), m_master->cdsHDBReportVars);
    QCOMPARE(h.GetAssetValueMethod(1001), 2);
    QCOMPARE(h.GetBSAccountCode(1001), 3900);
    QCOMPARE(h.GetDataType(1001), 0);
    QCOMPARE(h.GetDBTableCode(1001), 17);
    QCOMPARE(h.GetDBTableName(1001), QStringLiteral("Fm_Guide"));
    QCOMPARE(h.GetDecimalPlaces(1001), 0);
    QVERIFY(h.GetIsDollars(1001));
    QVERIFY(!h.GetIsPercent(1001));
    QVERIFY(h.GetShowZero(1001));
    QCOMPARE(h.GetInputVarName(1001), QStringLiteral("NetFarmIncome"));
    QCOMPARE(h.GetFormulaVars(1001), QStringLiteral("1002,1003"));
    QCOMPARE(h.GetDBFieldName(1001), QStringLiteral("NetFarmIncomeMkt"));
    QCOMPARE(h.GetSummaryType(1001), 3);
    QCOMPARE(h.GetLvstProductCode(3001), 5);
    QVERIFY(h.GetIsPercent(3001));
    // A variable that is not a plain value has no summary type, whatever it holds.
    QCOMPARE(h.GetDecimalPlaces(1002), 2);
    QCOMPARE(h.GetSummaryType(1002), -1);
    // The cursor stays on the variable found.
    QCOMPARE(m_master->cdsHDBReportVars->fieldByName(QStringLiteral("HistoricCode")).asInteger(), 1002);
}

void TestReportVarHelpers::reportVariableNotFound()
{
    THDBReportVarsHelperClass &h = *m_master->HDBReportVarsInfo();
    const int code = MasterListBuilder::UnknownCode;
    // The value for "not found" depends on the getter. Decimal places use -1 because 0 is a real
    // answer, as for 1001, while the account-method and table codes give 0, texts are empty and
    // flags are false.
    QCOMPARE(h.GetDecimalPlaces(code), -1);
    QVERIFY(!h.GetIsDollars(code));
    QVERIFY(!h.GetShowZero(code));
    QCOMPARE(h.GetInputVarName(code), QString());
    QCOMPARE(h.GetDBTableName(code), QString());
    QCOMPARE(h.GetAssetValueMethod(code), 0);
    QCOMPARE(h.GetDBTableCode(code), 0);
    QCOMPARE(h.GetSummaryType(code), -1);
    // A missing code is reported through the return value alone, with no message to the user.
    QVERIFY(m_env->messenger.messages().isEmpty());
}

void TestReportVarHelpers::reportTypeFilter()
{
    THDBReportVarsHelperClass &h = *m_master->HDBReportVarsInfo();
    // The filter is set on the data set itself, so it limits every later lookup through it until
    // -1 removes it. Code 1001 then counts as not found although the file contains it.
    h.SetReportTypeFilter(3);
    QVERIFY(m_master->cdsHDBReportVars->filtered());
    QCOMPARE(m_master->cdsHDBReportVars->filterText(), QStringLiteral("ReportType = 3"));
    QCOMPARE(h.GetDecimalPlaces(1001), -1); // a whole-farm variable, filtered out
    QCOMPARE(h.GetDecimalPlaces(3001), 2);
    h.SetReportTypeFilter(-1);
    QVERIFY(!m_master->cdsHDBReportVars->filtered());
    QCOMPARE(h.GetDecimalPlaces(1001), 0);
}

void TestReportVarHelpers::summaryTypeOfAnOldFile()
{
    // A master-list file from before the summary columns.
    ClientDataSet old;
    old.setFieldDefs({FieldDef(QStringLiteral("HistoricCode"), FieldType::Integer),
                      FieldDef(QStringLiteral("DataType"), FieldType::Integer)});
    old.createDataSet();
    // DataType is 0, as for 1001 in the master list, where a summary type is returned. The lookup
    // therefore gets as far as the missing column.
    old.appendRecord({1001, 0});
    THDBReportVarsHelperClass h(&old);
    QCOMPARE(h.GetSummaryType(1001), -1);
    // The whole list is compared, so exactly one message may appear. The call still returns -1
    // rather than throwing.
    QCOMPARE(m_env->messenger.texts(),
             QStringList{QStringLiteral("ERROR: TlLists.MST appears to be out of date.")});
    QCOMPARE(m_env->messenger.messages().first().icon, Messenger::Icon::Error);
    // Any other missing column is the caller's error.
    QVERIFY_THROWS_EXCEPTION(DataSetError, h.GetBSAccountCode(1001));
}

void TestReportVarHelpers::helpersWithoutRows()
{
    // A helper made without a data set must answer every lookup as not found.
    THDBReportVarsHelperClass none;
    QCOMPARE(none.GetDecimalPlaces(1001), -1);
    QCOMPARE(none.GetSummaryType(1001), -1);
    none.SetReportTypeFilter(2); // nothing to filter

    ClientDataSet empty;
    empty.setFieldDefs({FieldDef(QStringLiteral("HistoricCode"), FieldType::Integer),
                        FieldDef(QStringLiteral("DecimalPlaces"), FieldType::Integer),
                        FieldDef(QStringLiteral("Abbreviation"), FieldType::String, 50)});
    empty.createDataSet();
    THDBReportVarsHelperClass onEmpty(&empty);
    // Code 0 must not be "found" on the blank values of no row.
    QCOMPARE(onEmpty.GetDecimalPlaces(0), -1);
    TRiskReportVarsHelperClass risk(&empty);
    // For the risk helpers -1 means the current row, and an empty data set has none, so this too
    // must come back as not found.
    QCOMPARE(risk.GetDecimalPlaces(-1), -1);
    QCOMPARE(risk.GetDecimalPlaces(0), -1);
    // An empty abbreviation must not match the blank value that a data set without rows would
    // give.
    QVERIFY(!risk.FindRecordByAbbreviation(QString()));
    TRiskReportVarsHelperClass noData;
    QCOMPARE(noData.GetAbbreviation(-1), QString());
    QVERIFY(!noData.FindRecordByAbbreviation(QStringLiteral("NetWorth")));
}

void TestReportVarHelpers::riskVariablesByCode()
{
    TRiskReportVarsHelperClass &rr = *m_master->RiskReportVarsInfo();
    QCOMPARE(rr.DataSet(), m_master->cdsRRVars);
    QCOMPARE(rr.GetBSAccountCode(101), 1100);
    QCOMPARE(rr.GetAssetValueMethod(101), 1);
    QCOMPARE(rr.GetDecimalPlaces(101), 2);
    QCOMPARE(rr.GetFileType(101), 1);
    QCOMPARE(rr.GetRatioSource(101), 1);
    QVERIFY(rr.GetIsIncreasing(101));
    QCOMPARE(rr.GetDescription(102), QStringLiteral("Net worth, market"));
    QCOMPARE(rr.GetInputListTitle(102), QStringLiteral("Net worth"));
    // None of the expected results is -9, so a value that GetRRVarInfo failed to fill in would
    // show.
    int bsAC = -9, avm = -9, avgType = -9;
    QString name;
    rr.GetRRVarInfo(102, bsAC, avm, name, avgType);
    QCOMPARE(bsAC, 3900);
    QCOMPARE(avm, 2);
    QCOMPARE(name, QStringLiteral("NetWorth"));
    QCOMPARE(avgType, 2);
    // 103 is no risk-rating variable, only a document and scorecard one.
    QCOMPARE(rr.GetDecimalPlaces(103), -1);
    QVERIFY(!rr.GetIsIncreasing(103));
    QCOMPARE(rr.GetAbbreviation(103), QString());
    QCOMPARE(m_master->DocVarsInfo()->GetAbbreviation(103), QStringLiteral("DebtAsset"));
    // Code 101 has account 1100 through the risk-rating helper but 0 here, so the helpers do not
    // share one set of rows.
    QCOMPARE(m_master->ScorecardVarsInfo()->GetBSAccountCode(101), 0);
}

void TestReportVarHelpers::riskVariablesOfTheCurrentRow()
{
    TRiskReportVarsHelperClass &doc = *m_master->DocVarsInfo();
    // This lookup is also preparation: it leaves the cursor on 103, which the -1 call below then
    // reads.
    QCOMPARE(doc.GetInputVarName(103), QStringLiteral("DebtToAsset"));
    // -1 reads the row the cursor is on, without searching.
    QCOMPARE(doc.GetBSAccountCode(-1), 2900);
    // Moving the data set directly changes what -1 returns, since the helper keeps no position of
    // its own.
    QVERIFY(m_master->cdsDocVars->locate(QStringLiteral("HistoricCode"), 101));
    QCOMPARE(doc.GetAbbreviation(-1), QStringLiteral("CurrRatio"));
    QCOMPARE(doc.GetDecimalPlaces(-1), 2);
}

void TestReportVarHelpers::riskVariableByAbbreviation()
{
    TRiskReportVarsHelperClass &doc = *m_master->DocVarsInfo();
    // Case is ignored: "networth" finds the row of NetWorth. The search moves the cursor, so -1
    // then reads the row found.
    QVERIFY(doc.FindRecordByAbbreviation(QStringLiteral("networth")));
    QCOMPARE(doc.GetInputVarName(-1), QStringLiteral("NetWorth"));
    QVERIFY(doc.FindRecordByAbbreviation(QStringLiteral("DEBTASSET")));
    QCOMPARE(doc.GetInputVarName(-1), QStringLiteral("DebtToAsset"));
    // After a failed search -1 still reads the earlier row, so callers have to check the result
    // before using it.
    QVERIFY(!doc.FindRecordByAbbreviation(QStringLiteral("NoSuchRatio")));
    QCOMPARE(doc.GetInputVarName(-1), QStringLiteral("DebtToAsset")); // not moved
}

void TestReportVarHelpers::loadReportDefinition()
{
    auto client = reportsClient();
    QCOMPARE(client->GetServerInterface(), QStringLiteral("IdmTlSetFileServer"));
    QVERIFY2(client->LoadData(ReportA), qPrintable(client->LoadDataErrMsg()));
    QCOMPARE(client->cdsHDBReportMain->fieldByName(QStringLiteral("Description")).asString(),
             QStringLiteral("Liquidity"));
    ClientDataSet *rows = client->cdsHDBReportRows;
    QCOMPARE(rows->recordCount(), 2);
    QCOMPARE(rows->fieldByName(QStringLiteral("HistoricCode")).asInteger(), 1001); // in display order
    QVERIFY(!client->LoadData(QStringLiteral("{NO-SUCH-REPORT}")));
}

void TestReportVarHelpers::saveStampsModifiedTime()
{
    auto client = reportsClient();
    QVERIFY(client->LoadData(ReportA));
    // The stamp is taken from the fixed clock, and the stored text includes milliseconds, hence
    // the .000 in the expected value.
    QVERIFY(client->SaveData()); // nothing changed: stamped all the same
    QCOMPARE(readValue(m_setupFile, QStringLiteral("SELECT UserDateModified FROM HDBReportMain WHERE "
                                                   "HDBReportMain_GUID = '%1'")
                                        .arg(ReportA))
                 .toString(),
             QStringLiteral("2025-03-04T05:06:07.000"));
    // The other definition is untouched.
    QVERIFY(
        readValue(m_setupFile,
                  QStringLiteral("SELECT UserDateModified FROM HDBReportMain WHERE HDBReportMain_GUID = '%1'")
                      .arg(ReportB))
            .isNull());
}

void TestReportVarHelpers::saveWithNothingLoaded()
{
    auto client = reportsClient();
    QVERIFY(client->SaveData());
    // The count stays at the two fixture records, so stamping must not add a record when none is
    // loaded.
    QCOMPARE(readValue(m_setupFile, QStringLiteral("SELECT count(*) FROM HDBReportMain")).toInt(), 2);
    // A load that found nothing leaves nothing to stamp either.
    QVERIFY(!client->LoadData(QStringLiteral("{0C000000-0000-4000-8000-00000000000C}")));
    QVERIFY(client->SaveData());
    QCOMPARE(readValue(m_setupFile, QStringLiteral("SELECT count(*) FROM HDBReportMain")).toInt(), 2);
}

void TestReportVarHelpers::newRecordDefaults()
{
    auto client = reportsClient();
    QVERIFY(client->LoadData(ReportB));
    ClientDataSet *main = client->cdsHDBReportMain;
    main->append();
    // The new key is a GUID in braces: 32 hex digits, 4 hyphens and 2 braces make 38 characters.
    QCOMPARE(main->field(0).asString().size(), 38);
    QCOMPARE(main->fieldByName(QStringLiteral("ReportType")).asInteger(), 0);
    QVERIFY(main->fieldByName(QStringLiteral("Active")).asBoolean());
    QVERIFY(main->fieldByName(QStringLiteral("IsUserDefined")).asBoolean());
    QCOMPARE(main->fieldByName(QStringLiteral("DateCreated")).asDateTime(), m_env->clock.nowUtc());
    QCOMPARE(main->fieldByName(QStringLiteral("UserDateModified")).asDateTime(), m_env->clock.nowUtc());
    QVERIFY(main->fieldByName(QStringLiteral("ZephDateModified")).isNull());
    // The appended record was only needed to read its defaults, so it is dropped before the detail
    // rows are tried on the loaded report.
    main->cancel();

    ClientDataSet *rows = client->cdsHDBReportRows;
    rows->append();
    QCOMPARE(rows->fieldByName(QStringLiteral("HistoricCode")).asInteger(), 0);
    QCOMPARE(rows->fieldByName(QStringLiteral("FontStyle")).asInteger(), 0);
    QVERIFY(!rows->fieldByName(QStringLiteral("HDBReportRows_GUID")).isNull());
    rows->cancel();
}

void TestReportVarHelpers::setupFromAnotherDefinition()
{
    auto source = reportsClient();
    QVERIFY(source->LoadData(ReportA));
    auto target = reportsClient();
    QVERIFY(target->LoadData(ReportB));
    // Copies the source's rows into the loaded target in memory. ReportB had none, so it now shows
    // 2, and SaveData below writes them under ReportB's own key.
    QVERIFY(target->SetupData(source.get()));
    QCOMPARE(target->cdsHDBReportRows->recordCount(), 2);
    QVERIFY(target->SaveData());
    QCOMPARE(
        readValue(
            m_setupFile,
            QStringLiteral("SELECT count(*) FROM HDBReportRows WHERE HDBReportMain_GUID = '%1'").arg(ReportB))
            .toInt(),
        2);
    // The copies have keys of their own.
    QCOMPARE(
        readValue(m_setupFile, QStringLiteral("SELECT count(DISTINCT HDBReportRows_GUID) FROM HDBReportRows"))
            .toInt(),
        4);

    // Only a report-definition module can be the source.
    TdmMSTFileClient other(nullptr, nullptr, nullptr);
    // Written as try and catch because the text of the error is checked as well as its type. QFAIL
    // is reached only when SetupData accepts the wrong module.
    try {
        target->SetupData(&other);
        QFAIL("no error for a module of another kind");
    } catch (const std::logic_error &error) {
        QCOMPARE(QString::fromStdString(error.what()),
                 QStringLiteral("Source data is not the correct type in SetupDataFromCopy."));
    }
}

// Runs the tests with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(TestReportVarHelpers)
#include "tst_reportvarhelpers.moc"
