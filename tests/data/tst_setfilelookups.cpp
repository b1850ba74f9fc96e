/*
 * Tests the setup client's lookups, filters, reloads and edits on files written for the purpose.
 * Rows that the default fixture lacks are added by SQL in writeFixture(), before open() starts a
 * server and loads the client, because the client reads its lists at that moment. Edits are then
 * checked by reading the file again or through a second client. The helpers for unique names and
 * next codes are static, so their tests run on lists in memory and need no file.
 */
#include "ClientDataSet.h"
#include "DmSetFileClient.h"
#include "ParamList.h"
#include "RowInserter.h"
#include "SetupDbBuilder.h"
#include "TestFolders.h"
#include "TlProgramSettings.h"
#include "dmTlSetFileServer.h"
#include "testsupport_dataenv.h"

#include <QtTest>

using DataTestSupport::execOn;
using DataTestSupport::readValue;

// The setup client's lookups, filters, reloads and edits over a real setup
// file; the expense rules have their own test.
class TestSetFileLookups : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void lookups();
    void shocksAndUniformRegion();
    void allocationsFollowTheGeneralSwitches();
    void validFiles();
    void uniqueness_data();
    void uniqueness();
    void nextCodes_data();
    void nextCodes();
    void outputOptionFilter_data();
    void outputOptionFilter();
    void defaultOutputOptions();
    void filtersCompareExactly();
    void fileTypeAndStateReloads();
    void genericQueryBindsValues();
    void addLenderRefusedWhileLocked();
    void addLenderWhenFree();
    void duplicateCropDistLink();
    void userModifiedDateStampsChangedRows();
    void hdbVariableList();

private:
    // The server is declared first, so the client that works over it is destroyed first.
    struct Pair
    {
        std::shared_ptr<TdmTlSetFileServer> server;
        std::unique_ptr<TDmSetFileClient> client;
    };
    Pair open(const QString &file);
    // The extra statements run on the finished file, after the builder has closed its work and
    // before a client opens it.
    QString writeFixture(const SetupDbBuilder::Options &options = {}, const QStringList &extra = {});

    TestFolders m_dir;
    std::unique_ptr<DataTestSupport::Scopes> m_env;
};

void TestSetFileLookups::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestSetFileLookups::init()
{
    m_env = std::make_unique<DataTestSupport::Scopes>();
    TdmTlCustomClient::setReconcileDialog(nullptr);
}

void TestSetFileLookups::cleanup()
{
    // Ends this test's environment before init() constructs another.
    m_env.reset();
}

QString TestSetFileLookups::writeFixture(const SetupDbBuilder::Options &options, const QStringList &extra)
{
    // Each call writes into a folder of its own, so changes made by one test or data row never
    // reach another.
    static int n = 0;
    const QString folder = m_dir.filePath(QStringLiteral("setup%1").arg(++n));
    QDir().mkpath(folder);
    QString error;
    const QString file = SetupDbBuilder::write(folder, options, &error);
    // The extra SQL is not tried when the file could not be written. The error text comes from the
    // builder alone, so a failing statement is reported without a reason of its own.
    if (file.isEmpty() || !execOn(file, extra))
        qWarning() << "fixture" << error;
    return file;
}

TestSetFileLookups::Pair TestSetFileLookups::open(const QString &file)
{
    Pair pair;
    pair.server = std::make_shared<TdmTlSetFileServer>();
    pair.server->OpenConnection(file, QStringLiteral("Microsoft.Jet.OLEDB.4.0"), false);
    pair.client =
        std::make_unique<TDmSetFileClient>(nullptr, pair.server->GetLocalRemoteServer(), pair.server);
    // A failed load is logged and the pair is still returned; addLenderRefusedWhileLocked() relies
    // on that for a file without its general table. No version row is handed over here, and the
    // lists are expected to load all the same.
    if (!pair.client->LoadData(QString()))
        qWarning() << pair.client->LoadDataErrMsg();
    return pair;
}

void TestSetFileLookups::lookups()
{
    // Adds a livestock unit with stored weight 0 and a crop unit weighing 2000, cases that the
    // checks below need besides the fixture's own units.
    const QString file = writeFixture(
        {},
        {QStringLiteral("INSERT INTO LivestockUnits (LivestockUnits_Guid, UnitCode, UnitWeight, UnitName) "
                        "VALUES ('%1', 2, 0, 'cwt')")
             .arg(RowInserter::key(0x901)),
         QStringLiteral("INSERT INTO CropUnits (CropUnits_Guid, UnitCode, UnitWeight, UnitName) "
                        "VALUES ('%1', 3, 2000, 'ton')")
             .arg(RowInserter::key(0x902))});
    auto p = open(file);
    TDmSetFileClient &c = *p.client;
    QCOMPARE(c.GetCropUnitDescription(1), QStringLiteral("bu"));
    QCOMPARE(c.GetCropUnitWeight(3), 2000.0);
    QCOMPARE(c.GetCropUnitWeight(1), 56.0);
    // An unknown crop unit weighs 0.0, whereas livestock lookups below answer 1.0 for an unknown
    // unit and for a stored 0. Callers cannot treat the two alike.
    QCOMPARE(c.GetCropUnitWeight(99), 0.0);
    QCOMPARE(c.GetCropUnitDescription(99), QString());
    QCOMPARE(c.GetLvstUnitDescription(2), QStringLiteral("cwt"));
    QCOMPARE(c.GetLvstUnitWeight(1), 1.0);
    QCOMPARE(c.GetLvstUnitWeight(2), 1.0);  // stored weight 0
    QCOMPARE(c.GetLvstUnitWeight(99), 1.0); // unknown unit
    QCOMPARE(c.GetTaxScheduleAbbr(1), QStringLiteral("Sch F"));
    QCOMPARE(c.GetTaxScheduleDesc(1), QStringLiteral("Schedule F"));
    QCOMPARE(c.GetTaxScheduleDesc(7), QString());
    QCOMPARE(c.GetTaxScheduleTypeByDesc(QStringLiteral("Schedule F")), 1);
    QCOMPARE(c.GetTaxScheduleTypeByDesc(QStringLiteral("schedule f")), 0); // exact value
    // 0 means that no schedule has this description; there is no separate error.
    QCOMPARE(c.GetTaxScheduleTypeByDesc(QStringLiteral("Nothing")), 0);
    QCOMPARE(c.GetTaxScheduleCount(), 1);
    QCOMPARE(c.GetHDBReportDesc(RowInserter::key(0x160)), QStringLiteral("Whole farm trends"));
    QCOMPARE(c.GetHDBReportDesc(RowInserter::key(0x999)), QString());
    // A lookup finds rows added after its first use (its index follows the data).
    c.cdsCropUnits->append();
    c.cdsCropUnits->fieldByName(QStringLiteral("CropUnits_Guid")).setAsString(RowInserter::key(0x903));
    c.cdsCropUnits->fieldByName(QStringLiteral("UnitCode")).setAsInteger(4);
    c.cdsCropUnits->fieldByName(QStringLiteral("UnitName")).setAsString(QStringLiteral("lb"));
    c.cdsCropUnits->fieldByName(QStringLiteral("UnitWeight")).setAsFloat(1.0);
    c.cdsCropUnits->post();
    // The new unit has been posted in memory and not saved, so the lookup reads the dataset and
    // not the file.
    QCOMPARE(c.GetCropUnitDescription(4), QStringLiteral("lb"));
    // Deletes the current row, which must be unit 4 even after the lookup above. The next check
    // shows that the index drops deleted rows too.
    c.cdsCropUnits->deleteRecord();
    QCOMPARE(c.GetCropUnitDescription(4), QString());
}

void TestSetFileLookups::shocksAndUniformRegion()
{
    // Six different numbers, so that a swapped column or a mix-up of the two groups would show.
    const QString file = writeFixture(
        {},
        {QStringLiteral("UPDATE TlGeneral SET APFLOIncShock = 0.1, APFLOExpShock = 0.2, APFLOIntRateShock "
                        "= 0.3, LRBIncShock = 0.4, LRBExpShock = 0.5, LRBIntRateShock = 0.6")});
    auto p = open(file);
    double inc = 0, exp = 0, rate = 0;
    p.client->GetAPFLOShocks(inc, exp, rate);
    QCOMPARE(QList<double>({inc, exp, rate}), QList<double>({0.1, 0.2, 0.3}));
    // Overwrites the same three variables, so values left from the first call would fail the
    // comparison.
    p.client->GetLRBShocks(inc, exp, rate);
    QCOMPARE(QList<double>({inc, exp, rate}), QList<double>({0.4, 0.5, 0.6}));
    // No region installed: empty, and the region list is not opened.
    QCOMPARE(p.client->GetUniformRegionName(), QString());
    QVERIFY(!p.client->cdsUniformInfo->isActive());

    // Region 2 is the second row inserted, so returning simply the first region would give "North"
    // and fail.
    const QString withRegion = writeFixture(
        {}, {QStringLiteral("UPDATE TlGeneral SET InstalledUniformRegion = 2"),
             QStringLiteral("INSERT INTO UniformInfo (UniformInfo_Guid, UniformRegion, Description) VALUES "
                            "('%1', 1, 'North'), ('%2', 2, 'Corn Belt')")
                 .arg(RowInserter::key(0x910), RowInserter::key(0x911))});
    auto q = open(withRegion);
    QCOMPARE(q.client->GetUniformRegionName(), QStringLiteral("Corn Belt"));
    // The lookup opens the region list for its own use and closes it again; code that needs the
    // list has to open it itself.
    QVERIFY(!q.client->cdsUniformInfo->isActive());
}

void TestSetFileLookups::allocationsFollowTheGeneralSwitches()
{
    auto p = open(writeFixture());
    // The fixture uses crop allocations, not livestock ones.
    QVERIFY(p.client->LocateCropAlloc(1));
    QCOMPARE(p.client->cdsCropAllocMain->fieldByName(QStringLiteral("Description")).asString(),
             QStringLiteral("Iowa crops"));
    // Locating the main row also brings its linked detail row into view.
    QCOMPARE(p.client->cdsCropAllocLink->recordCount(), 1);
    QVERIFY(!p.client->LocateCropAlloc(2));
    // Allocation 10 is in the fixture, but its switch is off, so the result is false. Below, with
    // UseLvstAlloc set to 1 and nothing else changed, the same number is found.
    QVERIFY(!p.client->LocateLvstAlloc(10));

    auto q = open(writeFixture({}, {QStringLiteral("UPDATE TlGeneral SET UseLvstAlloc = 1")}));
    QVERIFY(q.client->LocateLvstAlloc(10));
    QCOMPARE(q.client->cdsLvstAllocMain->fieldByName(QStringLiteral("Description")).asString(),
             QStringLiteral("Iowa livestock"));
}

void TestSetFileLookups::validFiles()
{
    const QString file = writeFixture();
    auto p = open(file);
    QCOMPARE(p.client->GetValidFileCount(), 1);
    // Blanks at the ends, the "&" and the case are all ignored, so this text matches "Sample.TLD".
    QVERIFY(p.client->ValidFileExists(QStringLiteral(" sam&ple.tld ")));
    // The extension is part of the name; without it there is no match.
    QVERIFY(!p.client->ValidFileExists(QStringLiteral("Sample")));
    // The name is cleaned before it is stored: both "&" characters go, the case stays, and the
    // file receives "Barn.TLD".
    QVERIFY(p.client->AddValidFile(QStringLiteral("B&&arn.TLD")));
    QCOMPARE(readValue(file, QStringLiteral("SELECT ShortFileName FROM ValidFiles WHERE ShortFileName <> "
                                            "'Sample.TLD'"))
                 .toString(),
             QStringLiteral("Barn.TLD"));
    QVERIFY(p.client->ValidFileExists(QStringLiteral("BARN.tld")));
    QCOMPARE(p.client->GetValidFileCount(), 2);
    // Each name is put in double quotes and the names are joined by a comma and a blank, with the
    // added one last.
    QCOMPARE(p.client->GetValidFileNames(), QStringLiteral("\"Sample.TLD\", \"Barn.TLD\""));
}

namespace {

// An in-memory list with the columns the uniqueness and code helpers read.
std::unique_ptr<ClientDataSet> codeList(const QList<std::tuple<int, int, QString, QString>> &rows)
{
    auto list = std::make_unique<ClientDataSet>();
    // The column order matters: rows are appended by position, and the filter below reads the code
    // as column 0.
    list->setFieldDefs({FieldDef(QStringLiteral("HistoricCode"), FieldType::Integer),
                        FieldDef(QStringLiteral("AnDisplayOrder"), FieldType::Integer),
                        FieldDef(QStringLiteral("Description"), FieldType::String, 25),
                        FieldDef(QStringLiteral("ShortDesc"), FieldType::String, 12)});
    list->createDataSet();
    for (const auto &[code, order, desc, shortDesc] : rows)
        list->appendRecord({code, order, desc, shortDesc});
    // What a screen shows must not hide rows from the checks.
    list->setFilter([](const RowRef &row) { return row.value(0).toInt() < 0; });
    // The filter keeps codes below 0 and the tests use codes from 1 up, so the list appears empty.
    // A helper that walked just the visible rows would find every text unique and no highest code.
    list->setFiltered(true);
    return list;
}

} // namespace

void TestSetFileLookups::uniqueness_data()
{
    QTest::addColumn<QStringList>("descriptions");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("unique");
    // A text is unique when at most one row has it. The row being edited is in the list itself, so
    // one match is allowed and the second one makes the answer false.
    QTest::newRow("no row") << QStringList() << "Fuel" << true;
    QTest::newRow("one equal row (the one edited)") << QStringList{"Fuel", "Seed"} << "Fuel" << true;
    // Both rows become "fuel" once blanks and case are ignored, which gives two matches.
    QTest::newRow("two differing in case and blanks") << QStringList{" fuel", "FUEL "} << "Fuel" << false;
    // The whole text is compared, so "Fuel oil" does not count and one match remains.
    QTest::newRow("prefix only") << QStringList{"Fuel oil", "Fuel"} << "Fuel" << true;
}

void TestSetFileLookups::uniqueness()
{
    QFETCH(QStringList, descriptions);
    QFETCH(QString, text);
    QFETCH(bool, unique);
    // Each text goes into both the long and the short description, so that one expected result
    // serves both helpers.
    QList<std::tuple<int, int, QString, QString>> rows;
    int code = 0;
    for (const QString &d : descriptions)
        rows.append({++code, 0, d, d});
    const auto list = codeList(rows);
    QCOMPARE(TDmSetFileClient::IsUniqueDescription(list.get(), text), unique);
    QCOMPARE(TDmSetFileClient::IsUniqueShortDesc(list.get(), text), unique);
}

void TestSetFileLookups::nextCodes_data()
{
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("udEnd");
    QTest::addColumn<int>("userDef");
    QTest::addColumn<int>("udExpInc");
    // The next code is the larger of the highest code and the floor, plus the step. Here the
    // highest is 9 and the floor 100, so the result is 101.
    QTest::newRow("below the floor") << QList<int>{3, 9} << 100 << 1 << 200 << 101 << 101;
    // The rows now win over the floor: 9 is above 5, and 9 + 1 gives 10.
    QTest::newRow("above the floor") << QList<int>{3, 9} << 5 << 1 << 200 << 10 << 10;
    // With no rows the floor alone counts, and the step is 10: 5 + 10 = 15.
    QTest::newRow("no rows") << QList<int>{} << 5 << 10 << 200 << 15 << 15;
    // 199 + 1 = 200 is still allowed, as the end of the range belongs to it.
    QTest::newRow("last code of the range") << QList<int>{150, 199} << 100 << 1 << 200 << 200 << 200;
    // 200 + 1 = 201 lies past the end of 200. The bounded helper answers -1, while the other one
    // has no upper limit and returns 201.
    QTest::newRow("past the range") << QList<int>{150, 200} << 100 << 1 << 200 << 201 << -1;
}

void TestSetFileLookups::nextCodes()
{
    QFETCH(QList<int>, codes);
    QFETCH(int, last);
    QFETCH(int, step);
    QFETCH(int, udEnd);
    QFETCH(int, userDef);
    QFETCH(int, udExpInc);
    // Code and display order get the same number, so either column leads to the same highest
    // value.
    QList<std::tuple<int, int, QString, QString>> rows;
    for (int code : codes)
        rows.append({code, code, QString(), QString()});
    const auto list = codeList(rows);
    QCOMPARE(TDmSetFileClient::NextUserDefCode(list.get(), last, step), userDef);
    QCOMPARE(TDmSetFileClient::NextUDExpIncCode(list.get(), last, step, udEnd), udExpInc);
}

namespace {
QStringList outputOptionRows()
{
    QStringList sql;
    int key = 0x920;
    // The four rows share class, form and description and differ in their version word. The
    // lower-case "prof" is there to catch a comparison that ignores case.
    for (const char *version : {"PROF", "PERSONAL", "LENDER", "prof"}) {
        sql << QStringLiteral(
                   "INSERT INTO OutputOptions (OutputOptions_Guid, DisplayOrder, Description, Version, "
                   "OutputClass, ReportOptionsFormClass, Settings) VALUES ('%1', %2, 'Full', '%3', "
                   "'TBalanceSheet', 'TfrmBSOpts', 'settings of %3')")
                   .arg(RowInserter::key(key), QString::number(key), QLatin1String(version));
        ++key;
    }
    return sql;
}
} // namespace

void TestSetFileLookups::outputOptionFilter_data()
{
    QTest::addColumn<int>("versionType");
    QTest::addColumn<QString>("version");
    // Type 0 selects PROF, 2 and 3 select PERSONAL, and the other values tried, 1, 4 and -1,
    // select LENDER.
    QTest::newRow("0") << 0 << "PROF";
    QTest::newRow("1") << 1 << "LENDER";
    QTest::newRow("2") << 2 << "PERSONAL";
    QTest::newRow("3") << 3 << "PERSONAL";
    QTest::newRow("4") << 4 << "LENDER";
    // A number outside the known types still gives a usable filter instead of an empty or
    // unfiltered list.
    QTest::newRow("-1") << -1 << "LENDER";
}

void TestSetFileLookups::outputOptionFilter()
{
    QFETCH(int, versionType);
    QFETCH(QString, version);
    auto p = open(writeFixture({}, outputOptionRows()));
    p.client->SetDefaultOutputOptionsFilter(versionType);
    ClientDataSet *options = p.client->cdsOutputOptions;
    QCOMPARE(options->recordCount(), 1); // the word is compared exactly: "prof" is not "PROF"
    QCOMPARE(options->fieldByName(QStringLiteral("Version")).asString(), version);
}

void TestSetFileLookups::defaultOutputOptions()
{
    auto p = open(writeFixture({}, outputOptionRows()));
    TDmSetFileClient &c = *p.client;
    // The filter decides which row the lookups below can return, since all the rows match on
    // class, form and description.
    c.SetDefaultOutputOptionsFilter(2);
    const QString personal = QStringLiteral("settings of PERSONAL");
    // Class only; class and form; all three - each ignoring case.
    QCOMPARE(c.GetDefaultOutputOptions(QStringLiteral("tbalancesheet"), QString(), QStringLiteral("x")),
             personal);
    QCOMPARE(
        c.GetDefaultOutputOptions(QStringLiteral("TBALANCESHEET"), QStringLiteral("tfrmbsopts"), QString()),
        personal);
    QCOMPARE(c.GetDefaultOutputOptions(QStringLiteral("TBalanceSheet"), QStringLiteral("TfrmBSOpts"),
                                       QStringLiteral("FULL")),
             personal);
    // Once the form class is given, a description that differs rules the row out, and the result
    // is an empty text.
    QCOMPARE(c.GetDefaultOutputOptions(QStringLiteral("TBalanceSheet"), QStringLiteral("TfrmBSOpts"),
                                       QStringLiteral("Short")),
             QString());
    QCOMPARE(c.GetDefaultOutputOptions(QStringLiteral("TBalanceSheet"), QStringLiteral("Other"), QString()),
             QString());
    QCOMPARE(c.GetDefaultOutputOptions(QStringLiteral("TIncome"), QString(), QString()), QString());
    // The same lookup now gives the LENDER settings, so the answer follows the filter in force and
    // is not kept from earlier calls.
    c.SetDefaultOutputOptionsFilter(4);
    QCOMPARE(c.GetDefaultOutputOptions(QStringLiteral("TBalanceSheet"), QString(), QString()),
             QStringLiteral("settings of LENDER"));
}

void TestSetFileLookups::filtersCompareExactly()
{
    // "01" and "1" would be equal as numbers, and so the "Odd" row shows whether the codes are
    // compared as text. With the fixture's own county the list has 4 rows.
    auto p = open(writeFixture(
        {},
        {QStringLiteral("INSERT INTO CountyInfo (CountyInfo_Guid, StateFIPSCode, StateAbbreviation, Name) "
                        "VALUES ('%1', '01', 'AL', 'Autauga'), ('%2', '1', 'XX', 'Odd'), "
                        "('%3', '27', 'MN', 'Aitkin')")
             .arg(RowInserter::key(0x930), RowInserter::key(0x931), RowInserter::key(0x932)),
         QStringLiteral("INSERT INTO LookupBSType (LookupBSType_Guid, BSType, Description) VALUES "
                        "('%1', 3, 'All')")
             .arg(RowInserter::key(0x933))}));
    TDmSetFileClient &c = *p.client;
    ClientDataSet *counties = c.cdsCountyInfo;
    QCOMPARE(counties->recordCount(), 4);
    c.ExposeStateCounties(QStringLiteral("01"));
    QCOMPARE(counties->recordCount(), 1);
    QCOMPARE(counties->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Autauga"));
    QCOMPARE(c.currentStateFilter(), QStringLiteral("01"));
    // Text that would widen a filter expression is only a code that matches nothing.
    c.ExposeStateCounties(QStringLiteral("19 OR StateFIPSCode <> ''"));
    // No state has this whole text as its code. Read as part of an expression, it would have let
    // all four counties through.
    QCOMPARE(counties->recordCount(), 0);
    c.ExposeStateCounties(QString());
    // An empty code switches the filter off and brings back all four counties; it does not look
    // for counties with an empty code.
    QVERIFY(!counties->filtered());
    QCOMPARE(counties->recordCount(), 4);
    QVERIFY(c.currentStateFilter().isEmpty());

    QCOMPARE(c.cdsFileType->recordCount(), 3);
    c.FilterFileTypes(true);
    // Passing true hides the added type 3, leaving 2 of 3 rows. The locate() below cannot find a
    // hidden row either.
    QCOMPARE(c.cdsFileType->recordCount(), 2);
    QVERIFY(!c.cdsFileType->locate(QStringLiteral("BSType"), 3));
    c.FilterFileTypes(false);
    QCOMPARE(c.cdsFileType->recordCount(), 3);
}

void TestSetFileLookups::fileTypeAndStateReloads()
{
    // Both titles have code 1 and differ in file type alone, so the title shown tells which type
    // the list was loaded for.
    const QString file = writeFixture(
        {},
        {QStringLiteral("INSERT INTO OutputTitles (OutputTitles_Guid, FileType, HistoricCode, Description) "
                        "VALUES ('%1', 1, 1, 'Farm title'), ('%2', 2, 1, 'Business title')")
             .arg(RowInserter::key(0x940), RowInserter::key(0x941))});
    auto p = open(file);
    TDmSetFileClient &c = *p.client;
    // Sets the file type and reloads the lists that depend on it; loan terms, accounts and titles
    // must all change together.
    c.SetFileType(1);
    QCOMPARE(c.setupFileType(), 1);
    QCOMPARE(c.GetLoanTermName(1), QStringLiteral("Current"));
    QCOMPARE(c.cdsBSAccounts->recordCount(), 1);
    QCOMPARE(c.cdsOutputTitles->fieldByName(QStringLiteral("Description")).asString(),
             QStringLiteral("Farm title"));
    c.SetFileType(2);
    // The fixture has no loan term for type 2. An empty name shows that nothing from type 1 is
    // left over.
    QCOMPARE(c.GetLoanTermName(1), QString());
    QCOMPARE(c.cdsBSAccounts->recordCount(), 0);
    QCOMPARE(c.cdsOutputTitles->fieldByName(QStringLiteral("Description")).asString(),
             QStringLiteral("Business title"));

    // Opens the state tax list with the code as its query parameter.
    c.SetState(QStringLiteral("19"));
    QVERIFY(c.cdsStateTaxes->isActive());
    QCOMPARE(c.cdsStateTaxes->params().value(QStringLiteral("StateFIPSCode")).toString(),
             QStringLiteral("19"));
}

void TestSetFileLookups::genericQueryBindsValues()
{
    auto p = open(writeFixture());
    ClientDataSet *generic =
        p.client->genericQuery(QStringLiteral("select Description from Lender where ShortDesc = :ShortDesc"),
                               ParamList{{QStringLiteral("ShortDesc"), QStringLiteral("FFB")}});
    // The dataset comes back prepared but closed, and the caller opens it when the rows are
    // wanted.
    QVERIFY(!generic->isActive());
    generic->open();
    QCOMPARE(generic->recordCount(), 1);
    QCOMPARE(generic->fieldByName(QStringLiteral("Description")).asString(),
             QStringLiteral("First Farm Bank"));
    generic =
        p.client->genericQuery(QStringLiteral("select Description from Lender where ShortDesc = :ShortDesc"),
                               ParamList{{QStringLiteral("ShortDesc"), QStringLiteral("x' OR '1'='1")}});
    // The quotes belong to the value looked for, and no lender has that short name. Pasted into
    // the statement, the text would have made the condition true for every row.
    generic->open();
    QCOMPARE(generic->recordCount(), 0);
}

void TestSetFileLookups::addLenderRefusedWhileLocked()
{
    SetupDbBuilder::Options options;
    // The lock belongs to another user and machine, so the client may not add to the shared list.
    options.lockOwner = QStringLiteral("lee; ws2");
    options.lockMachineId = 22;
    const QString file = writeFixture(options);
    auto p = open(file);
    QVERIFY(
        !p.client->AddLender(QStringLiteral("Second Bank"), QStringLiteral("SB"), RowInserter::key(0x950)));
    // The refused row must be absent from the client's own list too, not just from the file;
    // otherwise a later save could still write it.
    QCOMPARE(p.client->cdsLender->recordCount(), 1);
    QCOMPARE(readValue(file, QStringLiteral("SELECT COUNT(*) FROM Lender")).toInt(), 1);
    // The lock table missing counts as locked too.
    const QString broken = writeFixture({}, {QStringLiteral("DROP TABLE TlGeneral")});
    // Loading fails on this file, and open() logs it and returns the pair, so the refusal can
    // still be tested.
    auto q = open(broken);
    QVERIFY(
        !q.client->AddLender(QStringLiteral("Second Bank"), QStringLiteral("SB"), RowInserter::key(0x951)));
    QCOMPARE(readValue(broken, QStringLiteral("SELECT COUNT(*) FROM Lender")).toInt(), 1);
    // So does a client with no setup server to ask.
    TDmSetFileClient alone(nullptr, nullptr, std::make_shared<TdmTlCustomServer>());
    QVERIFY(!alone.AddLender(QStringLiteral("Second Bank"), QStringLiteral("SB"), RowInserter::key(0x953)));
}

void TestSetFileLookups::addLenderWhenFree()
{
    const QString file = writeFixture();
    auto p = open(file);
    TTlProgramSettings settings(CommandLine({QStringLiteral("/opt/tillora/myKornstat")}));
    // The client reads this zone through the settings to turn the time of the change into the
    // user's local time.
    settings.SetTimeZoneDescription(QStringLiteral("America/Chicago"));
    p.client->setSettings(&settings);
    const QString key = RowInserter::key(0x952);
    // The caller supplies the key, and the row is saved within the call, with no separate
    // SaveData().
    QVERIFY(p.client->AddLender(QStringLiteral("Second Bank"), QStringLiteral("SB"), key));
    // Another program (its own connection) sees the row as it was given.
    auto other = open(file);
    QVERIFY(other.client->cdsLender->locate(QStringLiteral("Lender_Guid"), key));
    ClientDataSet *lender = other.client->cdsLender;
    QCOMPARE(lender->fieldByName(QStringLiteral("Description")).asString(), QStringLiteral("Second Bank"));
    QCOMPARE(lender->fieldByName(QStringLiteral("ShortDesc")).asString(), QStringLiteral("SB"));
    QVERIFY(lender->fieldByName(QStringLiteral("Active")).asBoolean());
    // Stays NULL: of the two date columns, adding a lender here fills the user's one alone.
    QVERIFY(lender->fieldByName(QStringLiteral("ZephDateModified")).isNull());
    // 08:00 UTC is 03:00 in Chicago in June.
    QCOMPARE(lender->fieldByName(QStringLiteral("UserDateModified")).asDateTime().time(), QTime(3, 0));
}

void TestSetFileLookups::duplicateCropDistLink()
{
    const QString file = writeFixture();
    auto p = open(file);
    // There is no link for district 42, so nothing can be copied and the result is false.
    QVERIFY(!p.client->DuplicateCropDistLink(42, 43));
    QVERIFY(p.client->DuplicateCropDistLink(1, 5));
    // One link existed; copying district 1 to 5 adds a second one and saves it to the file at
    // once.
    QCOMPARE(readValue(file, QStringLiteral("SELECT COUNT(*) FROM CropDistLink")).toInt(), 2);
    // The original row, known by its key, keeps district 1, so the copy did not simply renumber
    // it.
    QCOMPARE(
        readValue(file, QStringLiteral("SELECT HistoricCode FROM CropDistLink WHERE CropDistLink_Guid = '%1'")
                            .arg(RowInserter::key(0x292)))
            .toInt(),
        1);
    const QString copy =
        readValue(file, QStringLiteral("SELECT CropDistLink_Guid FROM CropDistLink WHERE HistoricCode = 5"))
            .toString();
    // A GUID in braces has 32 hex digits, 4 hyphens and 2 braces, 38 characters. The next check
    // makes sure that it is a new key and not the original's.
    QCOMPARE(copy.size(), 38);
    QVERIFY(copy != RowInserter::key(0x292));
    // Joins two columns to check both at once. A NULL in either would make the whole result NULL
    // and fail the comparison.
    QCOMPARE(readValue(file, QStringLiteral("SELECT StateAbbreviation || CropDistMain_Guid FROM CropDistLink "
                                            "WHERE HistoricCode = 5"))
                 .toString(),
             QStringLiteral("IA") + RowInserter::key(0x290));
}

void TestSetFileLookups::userModifiedDateStampsChangedRows()
{
    auto p = open(writeFixture());
    ClientDataSet *crops = p.client->cdsCrop;
    // Fetched once and used for several rows: the field reads the row that is current at the time,
    // so each check locates its row first.
    const Field stamp = crops->fieldByName(QStringLiteral("UserDateModified"));
    QVERIFY(crops->locate(QStringLiteral("HistoricCode"), 1));
    // Kept to show that crop 1, which nobody edits, does not get the new date.
    const QDateTime untouched = stamp.asDateTime();
    QVERIFY(crops->locate(QStringLiteral("HistoricCode"), 2));
    crops->edit();
    crops->fieldByName(QStringLiteral("Description")).setAsString(QStringLiteral("Beans"));
    crops->post();
    crops->append();
    crops->fieldByName(QStringLiteral("Crops_Guid")).setAsString(RowInserter::key(0x960));
    crops->fieldByName(QStringLiteral("HistoricCode")).setAsInteger(3);
    crops->post();
    const QDateTime when(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);
    // Called after both posts, as it looks for rows with pending changes. It must cover the edited
    // crop 2 and the added crop 3.
    p.client->SetUserModifiedDate(crops, when);
    QVERIFY(crops->locate(QStringLiteral("HistoricCode"), 1));
    QCOMPARE(stamp.asDateTime(), untouched);
    QVERIFY(crops->locate(QStringLiteral("HistoricCode"), 2));
    QCOMPARE(stamp.asDateTime(), when);
    QVERIFY(crops->locate(QStringLiteral("HistoricCode"), 3));
    QCOMPARE(stamp.asDateTime(), when);
}

void TestSetFileLookups::hdbVariableList()
{
    auto p = open(writeFixture(
        {}, {QStringLiteral(
                 "INSERT INTO BSAccounts (BSAccounts_Guid, BSType, BSAccountCode, InputListTitle) VALUES "
                 "('%1', 3, 200, 'Machinery'), ('%2', 1, 300, 'Farm only')")
                 .arg(RowInserter::key(0x970), RowInserter::key(0x971))}));
    p.client->cdsAllBSAccounts->close();
    p.client->cdsAllBSAccounts->open();
    ClientDataSet master;
    master.setFieldDefs({FieldDef(QStringLiteral("ReportType"), FieldType::Integer),
                         FieldDef(QStringLiteral("BSAccountCode"), FieldType::Integer),
                         FieldDef(QStringLiteral("AssetValueMethod"), FieldType::Integer),
                         FieldDef(QStringLiteral("DBFieldName"), FieldType::String, 50),
                         FieldDef(QStringLiteral("InputListTitle"), FieldType::String, 80),
                         FieldDef(QStringLiteral("DisplayDescription"), FieldType::String, 80)});
    master.createDataSet();
    // The title is blank, so it is taken from account 200, "Machinery". Value method 1 then adds "
    // - Market".
    master.appendRecord({1, 200, 1, QString(), QString(), QString()}); // account title
    // A title of its own wins over the account's "Farm only", and value method 2 adds " - Cost".
    master.appendRecord({1, 300, 2, QString(), QStringLiteral("Land"), QStringLiteral("Land")}); // own title
    // Account code 0 means that the variable belongs to no account. The title "NW" therefore gets
    // no ending, although the method is 1.
    master.appendRecord({1, 0, 1, QStringLiteral("NetWorth"), QStringLiteral("NW"), QStringLiteral("NW")});
    // Belongs to report type 2, so the first call must leave it out and return 3 of the 4 rows.
    master.appendRecord({2, 200, 1, QString(), QString(), QString()});
    ClientDataSet result;
    p.client->BuildHDBVarDataSet(&master, &result, 1);
    QCOMPARE(result.recordCount(), 3);
    QStringList titles;
    for (result.first(); !result.eof(); result.next())
        titles << result.fieldByName(QStringLiteral("InputListTitle")).asString() + QLatin1Char('|') +
                      result.fieldByName(QStringLiteral("DisplayDescription")).asString();
    QCOMPARE(titles, QStringList({QStringLiteral("Machinery - Market|Machinery - Market"),
                                  QStringLiteral("Land - Cost|Land - Cost"), QStringLiteral("NW|NW")}));
    // The master list is copied, not changed.
    QVERIFY(master.locate(QStringLiteral("BSAccountCode"), 200));
    // The blank title was filled in the result alone; the caller's list can be used again for the
    // next build.
    QCOMPARE(master.fieldByName(QStringLiteral("InputListTitle")).asString(), QString());
    ClientDataSet other;
    p.client->BuildHDBVarDataSet(&master, &other, 2);
    QCOMPARE(other.recordCount(), 1);
    // For report type 2 the title stays blank, although account and method equal those of the
    // first row. Account titles are filled in for type 1 but not here.
    QCOMPARE(other.fieldByName(QStringLiteral("InputListTitle")).asString(), QString());
}

QTEST_GUILESS_MAIN(TestSetFileLookups)
#include "tst_setfilelookups.moc"
