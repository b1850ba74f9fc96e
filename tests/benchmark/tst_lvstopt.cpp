/*
 * Runs the livestock report options dialog against a farm database and an options database, both
 * built once, and checks what it lists, encodes, remembers and refuses. The pick list functions
 * are called directly with hand-written rows; the other tests open a real dialog, set its controls
 * and call its handlers as the user's clicks would. Data flows from the stored rows to the kinds
 * on offer, then through the chosen kind, its units and the radio groups into the request record
 * and the summary. The tests share the databases and the folder, but each starts without messages
 * or a memory file. Remembered choices must therefore be on disk before a window is opened.
 */
#include "FarmFileBuilder.h"
#include "IniFile.h"
#include "LvstOptEncoding.h"
#include "LvstPickLists.h"
#include "Messenger.h"
#include "OptionsDbBuilder.h"
#include "OptionsPickLists.h"
#include "PickListModel.h"
#include "TestFolders.h"
#include "dmOptionsDb.h"
#include "frmSummLvstOpt.h"
#include "testsupport_farmrun.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

// The livestock window's own part: its pick lists, the unit and radio
// choices, their encoding into the livestock request, its memory and its
// checks.
class TestLvstOpt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once, before the other slots. If a check in here fails, the tests are not
    // run, so they may rely on both databases being there.
    void initTestCase();
    // Runs before each test, and for a data-driven test before each of its rows.
    void init();
    void kindList_data();
    void kindList();
    void comboBoxDesc_data();
    void comboBoxDesc();
    void yearsAndEnterprises();
    void firstPageOverTheFarmFile();
    void encoding_data();
    void encoding();
    void saveAndRestore();
    void restoreEdgeCases_data();
    void restoreEdgeCases();
    void printNeedsKindAndUnit();
    void summaryAndDefaults();

private:
    std::unique_ptr<TfrmSummLvstOpt> window();
    // Gives -1 when the box has no such kind, which is also Qt's index for no selection.
    static int rowOf(const QComboBox *box, int code, int contract);
    void choose(TfrmSummLvstOpt &w, int code, int contract);
    QString memory() const { return m_dir.filePath(QStringLiteral("myKornstatLopts.ini")); }
    // The pair must be in the options database, because the result of the lookup is dereferenced
    // unchecked.
    QString nameOf(int code, int contract) const
    {
        return m_options.findLivestock(code, contract)->description;
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlives the fixture
    // and the options database that work with files in it.
    TestFolders m_dir{TestFolders::Layout::Shared};
    FarmRunFixture m_fixture;
    TdmOptionsDb m_options;
    RecordingMessenger m_messages;
    // Declared after m_messages, so the scope that refers to the recorder ends before the recorder
    // does.
    std::unique_ptr<MessengerScope> m_scope;
};

namespace {

// Two kinds of our own beside the demo's: one with only a per-head unit
// (Divisor2), one with only a per-weight unit (Divisor1).
constexpr int kHeadOnly = 3001;
constexpr int kWeightOnly = 3002;

// The farm's livestock: the dairy with its replacements in two barns, a
// contractee dairy enterprise, the two kinds above, a part of the dairy
// that is not compared on its own (combined 1) and last year's herd.
bool writeLivestock(const QString &farmFile)
{
    // A gender of -1 means none is stated, 0 females and 1 males; a contract of 0 is contractor
    // and 1 contractee, as the texts expected in comboBoxDesc_data show.
    struct Row
    {
        int year, code, combined, contract, gender;
        bool shared;
        const char *description;
    };
    // The order matters: firstPageOverTheFarmFile expects the kinds of 2024 in the order of these
    // rows. The two barns merge into one kind and the part gives none, so five rows of 2024 become
    // the combined dairy, the contractee dairy and the two kinds of our own, four in all.
    const Row rows[] = {
        {2024, 2420, 5, 0, -1, false, "Barn A"},  {2024, 2420, 5, 0, -1, false, "Barn B"},
        {2024, 2420, 1, 0, -1, false, "Part"},    {2024, 2420, 0, 1, 0, true, "Heifers"},
        {2024, kHeadOnly, 0, 0, -1, false, ""},   {2024, kWeightOnly, 0, 0, -1, false, "Steers"},
        {2023, 2420, 0, 0, -1, false, "Old herd"}};
    bool done = false;
    {
        // The inner block makes the database handle go out of scope before removeDatabase is
        // called. Qt warns that the connection is still in use, and breaks its queries, if a
        // handle is alive at that point.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("patch-farm"));
        db.setDatabaseName(farmFile);
        // The rows already in the table go first, so that the lists hold nothing but the rows
        // above.
        done = db.open() && QSqlQuery(db).exec(QStringLiteral("DELETE FROM LV_GENIN"));
        int n = 0;
        for (const Row &r : rows) {
            QSqlQuery q(db);
            // The main record's id is looked up by year within the insert itself. A year without a
            // main record would insert nothing and still succeed as SQL.
            q.prepare(QStringLiteral(
                "INSERT INTO LV_GENIN (LV_GENIN_Guid, HdbMainDataId, LivestockHistoricCode, Combined, "
                "ContractCode, GenderType, Shared, GeneralDescription, EnterpriseAnalysis, DuplicateCount) "
                "SELECT :Guid, HdbMainDataId, :Code, :Combined, :Contract, :Gender, :Shared, :Description, "
                "1, 0 "
                "FROM HdbMainData WHERE Year = :Year AND AnalysisType = 0"));
            // The counter is padded with zeros to twelve digits, so the first row ends in
            // 000000000001 and each row gets an id of its own.
            q.bindValue(QStringLiteral(":Guid"),
                        QStringLiteral("{00000000-0000-0000-0000-%1}").arg(++n, 12, 10, QLatin1Char('0')));
            q.bindValue(QStringLiteral(":Code"), r.code);
            q.bindValue(QStringLiteral(":Combined"), r.combined);
            q.bindValue(QStringLiteral(":Contract"), r.contract);
            q.bindValue(QStringLiteral(":Gender"), r.gender);
            q.bindValue(QStringLiteral(":Shared"), r.shared);
            q.bindValue(QStringLiteral(":Description"), QString::fromLatin1(r.description));
            q.bindValue(QStringLiteral(":Year"), r.year);
            // Exactly one row must go in: 0 means the year has no main record, 2 or more that it
            // has several. After the first failure the short circuit skips the remaining inserts
            // and false is returned.
            done = done && q.exec() && q.numRowsAffected() == 1;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("patch-farm"));
    return done;
}

} // namespace

// The farm file is built first, with writeLivestock passed in to replace its livestock, then the
// options database with two extra kinds. Both sides need the codes 3001 and 3002, since a kind is
// offered only when the options database knows it.
void TestLvstOpt::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Stays in place for all the tests, so the dialog's messages land in m_messages, where
    // printNeedsKindAndUnit reads them.
    m_scope = std::make_unique<MessengerScope>(m_messages);
    QString error;
    QVERIFY2(m_fixture.setUp(m_dir.path(), &error, writeLivestock), qPrintable(error));
    OptionsDbBuilder::Options options;
    const QString insert = QStringLiteral(
        "INSERT INTO Livestock (HistoricCode, ContractCode, Description, Range1, Range2, Range3, Range4, "
        "Divisor1, Divisor2, AvailableForBenchmark) VALUES (%1, 0, '%2', 10, 20, 30, 40, '%3', '%4', 1)");
    // The first arg call fills %1 with the code; the second fills %2 to %4 in one pass with
    // description, Divisor1 and Divisor2. Hogs thus get an empty Divisor1 and "per pig" as
    // Divisor2, and Feeders the reverse.
    options.extraSql
        << insert.arg(kHeadOnly).arg(QStringLiteral("Hogs"), QString(), QStringLiteral("per pig"))
        << insert.arg(kWeightOnly).arg(QStringLiteral("Feeders"), QStringLiteral("per lb"), QString());
    const QString file = OptionsDbBuilder::write(m_dir.path(), options, &error);
    QVERIFY2(!file.isEmpty(), qPrintable(error));
    QVERIFY2(m_options.OpenOptionsDb(file), qPrintable(m_options.lastError()));
}

// Without this, choices saved by saveAndRestore would be restored into the next window, and tests
// that expect no kind at the start would fail. The file does survive within one test, which is
// what saveAndRestore relies on.
void TestLvstOpt::init()
{
    m_messages.clear();
    QFile::remove(memory());
}

// The master lists and the memory path must be set before prepareDialog, because the remembered
// choices are already on the controls when it returns. The window has no parent and belongs to the
// caller; the fixture and m_options must outlive it.
std::unique_ptr<TfrmSummLvstOpt> TestLvstOpt::window()
{
    auto w = std::make_unique<TfrmSummLvstOpt>(nullptr, FarmFileBuilder::farmName(), m_fixture.history(),
                                               nullptr, &m_options);
    w->setMasterLists(m_fixture.masterLists());
    w->setOptionMemoryPath(memory());
    w->prepareDialog();
    return w;
}

// Matches the kind's own code, so the combined dairy is found under 101 and not under the stored
// 2420. Gender and sharing are not compared: if two entries differ only in those, the first one is
// returned.
int TestLvstOpt::rowOf(const QComboBox *box, int code, int contract)
{
    for (int i = 0; i < box->count(); ++i) {
        const auto rec = OptionsPickLists::record<TLvstNameCbxRec>(box, i);
        if (rec && rec->iLvstHistCode == code && rec->iContractCode == contract)
            return i;
    }
    return -1;
}

// As the user does it: the kind of the year shown.
void TestLvstOpt::choose(TfrmSummLvstOpt &w, int code, int contract)
{
    const LvstOptControls &c = w.controls();
    // If the kind is missing, the index becomes -1 and the check below leaves this function before
    // the handler runs. It does not leave the calling test, which carries on although it is
    // already marked as failed.
    c.cbxMyLvst->setCurrentIndex(rowOf(c.cbxMyLvst, code, contract));
    QVERIFY(c.cbxMyLvst->currentIndex() >= 0);
    w.cbxMyLvstSelect();
}

// Combined code 5 turns the stored 2420 into kind 101, while the farm code stays 2420, hence
// "101/2420". Combined 4 keeps 2420 as the kind, and combined 1 gives no kind at all. An empty
// list of items means that the rows must yield nothing.
void TestLvstOpt::kindList_data()
{
    // Each row: "year code combined contract gender shared".
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("items"); // "code/farm code:text"
    QTest::newRow("dairy with replacements, once")
        << QStringList{"2024 2420 5 0 -1 0", "2024 2420 5 0 -1 0"}
        << QStringList{"101/2420:Dairy & Replacements; Contractor"};
    QTest::newRow("contractee") << QStringList{"2024 2020 0 1 -1 0"}
                                << QStringList{"2020/2020:Beef Finishing; Contractee"};
    QTest::newRow("kind not offered") << QStringList{"2024 2460 0 0 -1 0"} << QStringList{};
    QTest::newRow("part of a combination, another year")
        << QStringList{"2024 2420 1 0 -1 0", "2023 2420 0 0 -1 0"} << QStringList{};
    // The third row repeats the first and must not add an entry, so three rows give two kinds,
    // told apart by gender and sharing alone.
    QTest::newRow("gender and sharing make kinds")
        << QStringList{"2024 2420 4 0 0 0", "2024 2420 4 0 1 1", "2024 2420 4 0 0 0"}
        << QStringList{"2420/2420:Dairy; Contractor; Females", "2420/2420:Dairy; Contractor; Males; Shared"};
}

void TestLvstOpt::kindList()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, items);
    std::vector<LvstHistRow> hist;
    for (const QString &row : rows) {
        const QStringList f = row.split(QLatin1Char(' '));
        // The fields go in by position: year, code, combined, contract, gender, shared. The
        // description is left empty, since the kind's text is built from the name the lookup
        // supplies.
        hist.push_back(
            {f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5] == u"1", {}});
    }
    // Stands in for the options database. Returning false means the kind is not offered, which is
    // how code 2460 drops out; the name is written only on success.
    const auto lookup = [](int code, int contract, QString *name) {
        const QHash<int, QString> names{{101, QStringLiteral("Dairy & Replacements")},
                                        {2420, QStringLiteral("Dairy")},
                                        {2020, QStringLiteral("Beef Finishing")}};
        if (!names.contains(code) || contract < 0 || contract > 1)
            return false;
        *name = names.value(code);
        return true;
    };
    QStringList got;
    for (const TLvstNameCbxRec &r : LvstPickLists::kinds(hist, 2024, lookup))
        got << QStringLiteral("%1/%2:%3").arg(r.iLvstHistCode).arg(r.iFarmHistCode).arg(r.sComboBoxDesc);
    QCOMPARE(got, items);
}

void TestLvstOpt::comboBoxDesc_data()
{
    QTest::addColumn<int>("contract");
    QTest::addColumn<int>("gender");
    QTest::addColumn<bool>("shared");
    QTest::addColumn<QString>("text");
    QTest::newRow("contractor") << 0 << -1 << false << "Hogs; Contractor";
    QTest::newRow("contractee, females, shared") << 1 << 0 << true << "Hogs; Contractee; Females; Shared";
    QTest::newRow("no contract, males") << -1 << 1 << false << "Hogs; Males";
    // Codes outside the known ones add no text, just like -1, so the name is left alone without a
    // stray separator.
    QTest::newRow("unknown codes") << 2 << 2 << false << "Hogs";
}

void TestLvstOpt::comboBoxDesc()
{
    QFETCH(int, contract);
    QFETCH(int, gender);
    QFETCH(bool, shared);
    QFETCH(QString, text);
    TLvstNameCbxRec rec;
    rec.sLvstName = QStringLiteral("Hogs");
    rec.iContractCode = contract;
    rec.iGenderType = gender;
    rec.bShared = shared;
    QCOMPARE(LvstPickLists::MakeLvstComboBoxDesc(rec), text);
}

void TestLvstOpt::yearsAndEnterprises()
{
    // The year 2019 appears once and 2024 three times, to show that years are listed once each.
    // The row without a description must not become an empty enterprise, and "Single" is left out
    // under combined code 5 because it is stored with 0.
    const std::vector<LvstHistRow> rows = {{2024, 2420, 5, 0, -1, false, QStringLiteral("Barn A")},
                                           {999, 2420, 5, 0, -1, false, QString()},
                                           {2019, 2420, 5, 0, -1, false, QString()},
                                           {2024, 2420, 5, 0, -1, false, QString()},
                                           {2024, 2420, 0, 0, -1, false, QStringLiteral("Single")}};
    // By number, not by text ("999" would come last).
    QCOMPARE(LvstPickLists::years(rows), (QStringList{"999", "2019", "2024"}));
    QCOMPARE(LvstPickLists::enterprises(rows, 2024, 2420, 5), (QStringList{"All", "Barn A"}));
    // Enterprises are found by the code the farm stores. Asking with the combined kind's 101
    // matches no row and leaves just "All", so a caller has to pass the farm code 2420.
    QCOMPARE(LvstPickLists::enterprises(rows, 2024, 101, 5), QStringList{"All"});
}

void TestLvstOpt::firstPageOverTheFarmFile()
{
    const auto w = window();
    const LvstOptControls &c = w->controls();
    QCOMPARE(w->windowTitle(), QStringLiteral("Livestock Summary Report"));
    QCOMPARE(w->property("helpContext").toInt(), TfrmSummLvstOpt::kHelpContext);
    // The livestock rows cover 2023 and 2024, and the later year is the one selected at the start.
    QCOMPARE(c.cbxFarmYear->count(), 2);
    QCOMPARE(c.cbxFarmYear->currentText(), QStringLiteral("2024"));
    QStringList kinds;
    for (int i = 0; i < c.cbxMyLvst->count(); ++i)
        kinds << c.cbxMyLvst->itemText(i);
    QCOMPARE(kinds,
             (QStringList{nameOf(101, 0) + "; Contractor", nameOf(2420, 1) + "; Contractee; Females; Shared",
                          "Hogs; Contractor", "Feeders; Contractor"}));
    // No kind is chosen when the window opens, so the size heading checked next carries no unit
    // yet.
    QCOMPARE(c.cbxMyLvst->currentIndex(), -1);
    QCOMPARE(w->selectorText(TfrmSummLvstOpt::kEntSizeEntry), QStringLiteral("Enterprise Size"));

    // The combined dairy lists the barns its rows are stored under.
    choose(*w, 101, 0);
    QCOMPARE(c.cbxMyEnterprise->currentText(), QStringLiteral("All"));
    // "All" plus the two barns. The part of the dairy has the same code but another combined code,
    // so its description is not listed.
    QCOMPARE(c.cbxMyEnterprise->count(), 3);
    QCOMPARE(c.cbxMyEnterprise->itemText(2), QStringLiteral("Barn B"));
    QCOMPARE(c.chklstLvstUnit->count(), 2);
    QCOMPARE(c.chklstLvstUnit->tickedRows(), QList<int>{0});
    QCOMPARE(c.chklstEntSize->text(5), QStringLiteral("over 500"));
    // Row 0 of the units is ticked, yet the unit named here is Divisor2, the text that
    // restoreEdgeCases finds on row 1 for the dairy. The size heading therefore does not follow
    // the ticked unit.
    QCOMPARE(w->unitDesc(), m_options.findLivestock(101, 0)->divisor2);
    QCOMPARE(w->selectorText(TfrmSummLvstOpt::kEntSizeEntry),
             QStringLiteral("Enterprise Size (Unit:") + w->unitDesc() + QLatin1Char(')'));

    // Another year: its kinds, no enterprise.
    c.cbxFarmYear->setCurrentIndex(0);
    // Index 0 is 2023, whose single row gives one kind. With no kind chosen the enterprise list is
    // empty and lacks even "All".
    w->cbxFarmYearSelect();
    QCOMPARE(c.cbxMyLvst->count(), 1);
    QCOMPARE(c.cbxMyEnterprise->count(), 0);
}

// The choice columns hold radio button ids, the last four columns the codes expected in the
// request, and the two number differently. Shared only is encoded as "-1" and nonshare only as
// "0", with "-1, 0" for both.
void TestLvstOpt::encoding_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("contract");
    QTest::addColumn<int>("unitRow"); // the unit ticked; -1 leaves item 0
    QTest::addColumn<int>("contractChoice");
    QTest::addColumn<int>("sharedChoice");
    QTest::addColumn<int>("genderChoice");
    QTest::addColumn<int>("perUnit");
    QTest::addColumn<int>("lvContract");
    QTest::addColumn<QString>("shareList");
    QTest::addColumn<QString>("genderList");
    using namespace LvstRadio;
    QTest::newRow("dairy as the dialog opens")
        << 101 << 0 << -1 << int(NoAnswer) << int(NonshareOnly) << int(AllGenders) << 0 << -1 << "0"
        << "-1";
    QTest::newRow("second unit, contract grower, shared only, females")
        << 101 << 0 << 1 << int(ContractGrower) << int(SharedOnly) << int(FemalesOnly) << 1 << 1 << "-1"
        << "0";
    // The kind itself is contractee (1) but the radio choice is contractor, and 0 is expected: the
    // request takes its contract code from the radio group and not from the kind.
    QTest::newRow("contractor, all sharing, males")
        << 2420 << 1 << 0 << int(Contractor) << int(AllShared) << int(MalesOnly) << 0 << 0 << "-1, 0"
        << "1";
    // The unit code says which divisor is meant, not which row is ticked. Hogs have only Divisor2,
    // so their one unit sits on row 0 and still encodes as 1.
    QTest::newRow("per head only") << kHeadOnly << 0 << -1 << 0 << 2 << 0 << 1 << -1 << "0"
                                   << "-1";
    // The unit shown is per weight, so the request is too.
    QTest::newRow("per weight only") << kWeightOnly << 0 << -1 << 0 << 2 << 0 << 0 << -1 << "0"
                                     << "-1";
}

void TestLvstOpt::encoding()
{
    QFETCH(int, code);
    QFETCH(int, contract);
    QFETCH(int, unitRow);
    QFETCH(int, contractChoice);
    QFETCH(int, sharedChoice);
    QFETCH(int, genderChoice);
    const auto w = window();
    const LvstOptControls &c = w->controls();
    // The kind has to be chosen before the ticks, because choosing it fills the unit and size
    // lists that the next steps tick.
    choose(*w, code, contract);
    if (unitRow >= 0)
        c.chklstLvstUnit->tickOnly(unitRow);
    c.rgrpContract->button(contractChoice)->setChecked(true);
    c.rgrpShared->button(sharedChoice)->setChecked(true);
    c.rgrpGender->button(genderChoice)->setChecked(true);
    // tickOnly clears the other rows and setTicked adds to what is there, so rows 2 and 4 end up
    // ticked and are expected as "2, 4".
    c.chklstEntSize->tickOnly(2);
    c.chklstEntSize->setTicked(4, true);
    w->FillOptRecord();
    const TThermoOptRec &rec = w->reportOpts();
    // The request carries the kind's code, 101 for the combined dairy, together with combined code
    // 5. The other kinds tested go with 0.
    QCOMPARE(rec.LvHistCode, code);
    QCOMPARE(rec.LvCombinedCode, code == 101 ? 5 : 0);
    QTEST(rec.LvPerUnitCode, "perUnit");
    QTEST(rec.LvContractCode, "lvContract");
    QTEST(rec.LvShareList, "shareList");
    QTEST(rec.LvGenderList, "genderList");
    QCOMPARE(rec.LvSize, QStringLiteral("2, 4"));
    QCOMPARE(rec.LvProfitabilty, QStringLiteral("0"));
    // From here on the same values are expected for each data row, whichever kind, unit or radio
    // choice was made.
    QCOMPARE(rec.Enterprise, 6);
    QCOMPARE(rec.LvstOption, 1);
    QCOMPARE(rec.CropOption + rec.FarmOption + rec.ReportType, 0);
    QCOMPARE(rec.CpHistCode, 125);
    QCOMPARE(rec.CpOrganic, QStringLiteral("2, 3"));
    QCOMPARE(rec.FarmType, QStringLiteral("0"));
    QCOMPARE(rec.LvSpSortsToInc, QStringLiteral("0"));
    QCOMPARE(rec.FarmYrToCompare, 2024);
}

void TestLvstOpt::saveAndRestore()
{
    // A copy, because the window that owns the record is destroyed at the end of the block below.
    TThermoOptRec saved;
    {
        const auto w = window();
        const LvstOptControls &c = w->controls();
        choose(*w, 2420, 1);
        // The list holds "Heifers" only after the contractee dairy has been chosen; before that
        // findText would give -1.
        c.cbxMyEnterprise->setCurrentIndex(c.cbxMyEnterprise->findText(QStringLiteral("Heifers")));
        c.chklstLvstUnit->tickOnly(1);
        c.chklstNetInc->tickOnly(2);
        c.chklstEntSize->tickOnly(3);
        c.rgrpContract->button(LvstRadio::Contractor)->setChecked(true);
        c.rgrpShared->button(LvstRadio::AllShared)->setChecked(true);
        c.rgrpGender->button(LvstRadio::MalesOnly)->setChecked(true);
        c.chklstSpecialInclude->setTicked(0, true);
        c.chkbxShowAllExpenses->setChecked(true);
        w->FillOptRecord();
        w->SaveOptToFile();
        saved = w->reportOpts();
    }
    const IniFile ini(memory());
    QStringList keys;
    for (const char *k :
         {"FarmYear", "MyLvstCode", "MyEnterprise", "MyCombinedCode", "MyContract", "MyShared", "MyGender",
          "UnitCode", "EntSize", "NetInc", "Contract", "Shared", "Gender", "ShowAllExp"})
        keys << ini.readString(QStringLiteral("FARM"), QString::fromLatin1(k));
    // The radio groups are stored by button id, not by request code: contractor is saved as 1
    // though it encodes as 0, and males as 2 though it encodes as "1". The two flags are spelled
    // differently, "True" for the kind's sharing and "T" for the expenses box.
    QCOMPARE(keys, (QStringList{"2024", "2420", "Heifers", "0", "1", "True", "0", "1", "3", "2", "1", "0",
                                "2", "T"}));

    // Nothing is chosen by hand in this window, so what the controls show comes from the memory
    // file alone.
    const auto again = window();
    const LvstOptControls &c = again->controls();
    QCOMPARE(c.cbxMyLvst->currentIndex(), rowOf(c.cbxMyLvst, 2420, 1));
    QCOMPARE(c.cbxMyEnterprise->currentText(), QStringLiteral("Heifers"));
    QCOMPARE(c.chklstLvstUnit->tickedRows(), QList<int>{1});
    QCOMPARE(c.rgrpContract->checkedId(), int(LvstRadio::Contractor));
    QCOMPARE(c.rgrpShared->checkedId(), int(LvstRadio::AllShared));
    QCOMPARE(c.rgrpGender->checkedId(), int(LvstRadio::MalesOnly));
    QVERIFY(c.chkbxShowAllExpenses->isChecked());
    // The record has to be filled from the restored controls before it is compared with the saved
    // one.
    again->FillOptRecord();
    const TThermoOptRec &restored = again->reportOpts();
    QCOMPARE(restored.LvHistCode, saved.LvHistCode);
    QCOMPARE(restored.LvPerUnitCode, 1);
    QCOMPARE(restored.LvSize, QStringLiteral("3"));
    QCOMPARE(restored.LvProfitabilty, QStringLiteral("2"));
    QCOMPARE(restored.LvSpSortsToInc, saved.LvSpSortsToInc);
    QCOMPARE(restored.State, saved.State);
    QCOMPARE(restored.Years, saved.Years);
}

// Each row spoils one key of an otherwise usable file. The expected results are not columns but
// branches on the key in restoreEdgeCases, where a key without a branch of its own would be
// checked as if it were UnitCode.
void TestLvstOpt::restoreEdgeCases_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value"); // "-" removes the key
    QTest::newRow("no Shared key") << "Shared"
                                   << "-";
    QTest::newRow("a kind no longer there") << "MyLvstCode"
                                            << "2460";
    QTest::newRow("an enterprise no longer there") << "MyEnterprise"
                                                   << "Barn C";
    QTest::newRow("unit not a number") << "UnitCode"
                                       << "x";
}

void TestLvstOpt::restoreEdgeCases()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    IniFile ini(memory());
    const QString farm = QStringLiteral("FARM");
    // The first pair fixes the element type, so the others can be plain braces. MyShared is in
    // capitals here while saving writes "True"; the contractee dairy must be found with either
    // spelling.
    for (const auto &[k, v] : {std::pair{"FarmYear", "2024"},
                               {"MyLvstCode", "2420"},
                               {"MyEnterprise", "Heifers"},
                               {"MyCombinedCode", "0"},
                               {"MyContract", "1"},
                               {"MyShared", "TRUE"},
                               {"MyGender", "0"},
                               {"State", "0"},
                               {"UnitCode", "1"},
                               {"EntSize", "3"},
                               {"NetInc", "2"},
                               {"Shared", "1"}})
        QVERIFY(ini.writeString(farm, QString::fromLatin1(k), QString::fromLatin1(v)));
    if (value == u"-")
        QVERIFY(ini.deleteKey(farm, key));
    else
        QVERIFY(ini.writeString(farm, key, value));

    // Opened after the file is complete, because the choices are read while the window is being
    // prepared.
    const auto w = window();
    const LvstOptControls &c = w->controls();
    // Location and profitability come back whatever happened to the kind.
    QCOMPARE(c.location.chklstStates->tickedRows(), QList<int>{0});
    QCOMPARE(c.chklstNetInc->tickedRows(), QList<int>{2});
    if (key == u"Shared") {
        // A missing key falls back to nonshare only, the same choice a fresh dialog shows, and the
        // unit after it is still restored.
        QCOMPARE(c.rgrpShared->checkedId(), int(LvstRadio::NonshareOnly));
        QCOMPARE(c.chklstLvstUnit->tickedRows(), QList<int>{1});
    } else if (key == u"MyLvstCode") {
        // The farm has no kind 2460, so none is selected. The saved size row 3 is dropped in
        // favour of row 0, whereas the sharing choice does not depend on the kind and comes back
        // from the saved 1.
        QCOMPARE(c.cbxMyLvst->currentIndex(), -1);
        QCOMPARE(c.cbxMyEnterprise->count(), 0);
        // The kind's units and sizes are not put on lists that are not its.
        QCOMPARE(c.chklstLvstUnit->text(0), QStringLiteral("Sales Unit"));
        QCOMPARE(c.chklstEntSize->tickedRows(), QList<int>{0});
        QCOMPARE(c.rgrpShared->checkedId(), int(LvstRadio::SharedOnly));
    } else if (key == u"MyEnterprise") {
        // The kind is back with its own units and sizes; every enterprise.
        QCOMPARE(c.cbxMyLvst->currentIndex(), rowOf(c.cbxMyLvst, 2420, 1));
        QCOMPARE(c.cbxMyEnterprise->currentText(), QStringLiteral("All"));
        QCOMPARE(c.chklstLvstUnit->text(1), m_options.findLivestock(2420, 1)->divisor2);
        QCOMPARE(c.chklstLvstUnit->tickedRows(), QList<int>{1});
        QCOMPARE(c.chklstEntSize->tickedRows(), QList<int>{3});
        QCOMPARE(c.chklstEntSize->text(5), QStringLiteral("over 500"));
    } else {
        QCOMPARE(c.cbxMyLvst->currentIndex(), rowOf(c.cbxMyLvst, 2420, 1));
        // A value that is not a number falls back to the first unit; the kind is restored all the
        // same.
        QCOMPARE(c.chklstLvstUnit->tickedRows(), QList<int>{0});
    }
}

void TestLvstOpt::printNeedsKindAndUnit()
{
    const auto w = window();
    const LvstOptControls &c = w->controls();
    w->btnPrintOutputClick();
    choose(*w, 101, 0);
    // Choosing a kind ticks a unit by itself, so the ticks must be cleared to reach the second
    // refusal.
    c.chklstLvstUnit->untickAll();
    w->btnViewOutputClick();
    QCOMPARE(m_messages.texts(),
             (QStringList{TfrmSummLvstOpt::noLivestockMessage(), TfrmSummLvstOpt::noUnitMessage()}));
    // Both attempts were turned down, so no destination is set and the dialog has not been closed
    // with a result.
    QCOMPARE(w->OutputDestination(), rdNone);
    QCOMPARE(w->result(), 0);

    // A click on one of two units unticks the other.
    PickListModel *units = c.chklstLvstUnit;
    // Goes through setData with the check state role, the route a view takes when a box is
    // clicked, rather than through tickOnly, which clears the other rows in any case.
    QVERIFY(units->setData(units->index(0), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(units->setData(units->index(1), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(units->tickedRows(), QList<int>{1});
    w->btnViewOutputClick();
    QCOMPARE(w->OutputDestination(), rdScreen);
    QCOMPARE(w->result(), int(QDialog::Accepted));
}

void TestLvstOpt::summaryAndDefaults()
{
    const auto w = window();
    const LvstOptControls &c = w->controls();
    choose(*w, 101, 0);
    c.rgrpContract->button(LvstRadio::ContractGrower)->setChecked(true);
    c.rgrpShared->button(LvstRadio::SharedOnly)->setChecked(true);
    c.rgrpGender->button(LvstRadio::FemalesOnly)->setChecked(true);
    c.chklstLvstUnit->tickOnly(1);
    w->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(3);
    const ReportOptionsSummary &s = w->summary();
    // Both texts are copied before Default is clicked, since that clears the kind and moves the
    // tick back to row 0.
    const QString kind = c.cbxMyLvst->currentText();
    const QString unit = c.chklstLvstUnit->text(1);
    QCOMPARE(s.farmInfoLine, FarmFileBuilder::farmName() + "; 2024; " + kind + "; Enterprise:All");
    QCOMPARE(s.reportDescLine, kind + " per " + unit + "; Contract Grower; Shared; Females");
    // Whole lines are compared, leading spaces included, so the indentation is part of what is
    // checked.
    for (const QString &line :
         {QStringLiteral("     Livestock:     ") + kind, QStringLiteral("     Livestock Report Unit"),
          QStringLiteral("          ") + unit, QStringLiteral("     Contract Type"),
          QStringLiteral("          Contract Grower"), QStringLiteral("     Shared Enterprises"),
          QStringLiteral("     Gender Type"), QStringLiteral("          Females")})
        QVERIFY2(s.boxLines.contains(line), qPrintable(line));
    QVERIFY(s.allOptions.contains(QStringLiteral("     Contract Type: Contract Grower")));
    // Joined into one text so that the word is found anywhere within a line; contains on the list
    // matches only complete lines. The full option list leaves gender out although the box lines
    // above show it.
    QVERIFY(!s.allOptions.join(QLatin1Char('\n')).contains(QStringLiteral("Gender")));
    QVERIFY(s.allOptions.join(QLatin1Char('\n')).contains(QStringLiteral("     State(s):: ")));

    // Default: the choices go back, the radio groups stay, the summary follows.
    c.chklstNetInc->tickOnly(1);
    w->btnDefaultClick();
    QCOMPARE(c.cbxMyLvst->currentIndex(), -1);
    QCOMPARE(c.chklstLvstUnit->tickedRows(), QList<int>{0});
    QCOMPARE(c.chklstNetInc->tickedRows(), QList<int>{0});
    QCOMPARE(c.rgrpGender->checkedId(), int(LvstRadio::FemalesOnly));
    // With no kind selected the line stops after the year and its separator.
    QVERIFY(w->summary().farmInfoLine.endsWith(QStringLiteral("; 2024; ")));
    const auto *box = w->findChild<QTextEdit *>(QStringLiteral("reditCurrOpts"));
    QVERIFY(box->toPlainText().contains(QStringLiteral("     Gender Type")));
}

// Supplies main with the application object that widgets need. The moc include must follow because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestLvstOpt)
#include "tst_lvstopt.moc"
