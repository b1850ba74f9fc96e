/*
 * Tests the shared option code on hand-built lists, files in a test folder and a fake service,
 * without creating an option window. makeLists() supplies the five location lists; their ticks are
 * encoded into a TThermoOptRec and restored into a second, fresh set. Other tests save and reload
 * a small struct through an ini file, build summary lines, and send a ComparisonRun against
 * FakeKornstat with hooks that count their calls. One recording messenger is installed in
 * initTestCase() for the whole run and cleared before each row.
 */
#include "ClientDataSet.h"
#include "Clock.h"
#include "ComparisonRun.h"
#include "IniFile.h"
#include "Messenger.h"
#include "OptionLists.h"
#include "OptionMemory.h"
#include "OptionsPickLists.h"
#include "OptionsSummary.h"
#include "PickListModel.h"
#include "RowStore.h"
#include "TestFolders.h"
#include "ThermoOptRec.h"
#include "dmKornstatDb.h"
#include "frmPleaseWait.h"
#include "testsupport_fakekornstat.h"

#include <QFile>
#include <QTest>

#include <memory>

// What the farm, crop and livestock option windows share: the lists'
// encoding and restore, the option memory, the summary lines and the run
// road over a window's hooks.
class TestOptionCore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void locationRoundTrip_data();
    void locationRoundTrip();
    void restoreNeverLeavesAListEmpty();
    void restorePositions_data();
    void restorePositions();
    void memoryRoundTrip();
    void summaryLines();
    void runRoad_data();
    void runRoad();

private:
    // Owns the five models. controls() hands out plain pointers to them, so a Lists object has to
    // outlive whatever uses its controls.
    struct Lists
    {
        std::unique_ptr<PickListModel> states, groups, regions, counties, years;
        LocationControls controls() const
        {
            // Filled by position, so the order must match the members of LocationControls; the
            // pointers share one type and the compiler would not notice a swap.
            return {states.get(), groups.get(), regions.get(), counties.get(), years.get()};
        }
    };
    static Lists makeLists();
    static QList<int> ticked(const PickListModel *list) { return list->tickedRows(); }

    TestFolders m_dir{TestFolders::Layout::Shared};
    RecordingMessenger m_messages;
    // Declared after m_messages, so it is destroyed first and the recorder is not removed while
    // still installed.
    std::unique_ptr<MessengerScope> m_scope;
};

namespace {

const QString kGroupA = QStringLiteral("{0A0A0A0A-0000-0000-0000-00000000000A}");
const QString kGroupB = QStringLiteral("{0B0B0B0B-0000-0000-0000-00000000000B}");

// Turns pairs of text and record into list items, with the record wrapped in a QVariant. Callers
// have to name Rec, because it cannot be deduced from nested braces.
template <class Rec> std::vector<PickItem> items(std::initializer_list<std::pair<const char *, Rec>> recs)
{
    std::vector<PickItem> out;
    for (const auto &[text, rec] : recs)
        out.push_back({QString::fromLatin1(text), QVariant::fromValue(rec)});
    return out;
}

} // namespace

void TestOptionCore::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_scope = std::make_unique<MessengerScope>(m_messages);
}

void TestOptionCore::init()
{
    m_messages.clear();
}

// Builds the same lists on each call, with row 0 as "All" and ticked. The row numbers in the tests
// refer to these positions: state row 1 is Home with code 27, year row 1 is 2024 and row 3 is
// 2022.
TestOptionCore::Lists TestOptionCore::makeLists()
{
    using Kind = PickListModel::Kind;
    Lists l;
    l.states = std::make_unique<PickListModel>(Kind::AllFirst);
    l.states->setItems(items<TStateChkLstRec>(
        {{"All", {0, "All"}}, {"Home", {27, "Home"}}, {"North", {19, "North"}}, {"East", {55, "East"}}}));
    l.groups = std::make_unique<PickListModel>(Kind::AllFirst);
    l.groups->setItems(items<TGroupChkLstRec>(
        {{"All", {"All", OptionsPickLists::allGroupsId()}}, {"A", {"A", kGroupA}}, {"B", {"B", kGroupB}}}));
    l.regions = std::make_unique<PickListModel>(Kind::AllFirst);
    // A region carries its counties as a comma list of codes. "Empty" has none, to show that
    // ticking it adds nothing to the county text.
    l.regions->setItems(items<TRegionChkLstRec>(
        {{"All", {"All", "", 0}}, {"Lakes", {"Lakes", "27001,27003", 1}}, {"Empty", {"Empty", "", 2}}}));
    l.counties = std::make_unique<PickListModel>(Kind::AllFirst);
    // The third number is the one that gets encoded: state 27 and county 3 make 27003.
    l.counties->setItems(items<TCountyChkLstRec>(
        {{"All", {0, 0, 0, "All"}}, {"One", {27, 1, 27001, "One"}}, {"Three", {27, 3, 27003, "Three"}}}));
    l.years = std::make_unique<PickListModel>(Kind::AllFirst);
    // Years carry no record, so their text is what gets encoded.
    l.years->setItems({{QStringLiteral("All"), {}},
                       {QStringLiteral("2024"), {}},
                       {QStringLiteral("2023"), {}},
                       {QStringLiteral("2022"), {}}});
    for (PickListModel *list :
         {l.states.get(), l.groups.get(), l.regions.get(), l.counties.get(), l.years.get()})
        list->tickOnly(0);
    return l;
}

void TestOptionCore::locationRoundTrip_data()
{
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<QList<int>>("groups");
    QTest::addColumn<QList<int>>("regions");
    QTest::addColumn<QList<int>>("counties");
    QTest::addColumn<QList<int>>("years");
    QTest::addColumn<QStringList>("encoded"); // State, GroupName, Region, County, Years
    // Years need their own expectation, because "All" is encoded as the separate years and so
    // cannot come back as row 0.
    QTest::addColumn<QList<int>>("restoredYears");
    QTest::newRow("all") << QList<int>{0} << QList<int>{0} << QList<int>{0} << QList<int>{0} << QList<int>{0}
                         << QStringList{"0", QString::fromLatin1(kAllGroupsGuid), "0", "0",
                                        "2024, 2023, 2022"}
                         << QList<int>{1, 2, 3};
    // State rows 1 and 2 give "27,19", county row 2 gives 27003 and year row 2 gives 2023. The
    // region stays at "All" and is encoded as "0".
    QTest::newRow("two states, two groups, a county, a year")
        << QList<int>{1, 2} << QList<int>{1, 2} << QList<int>{0} << QList<int>{2} << QList<int>{2}
        << QStringList{"27,19", kGroupA + u',' + kGroupB, "0", "27003", "2023"} << QList<int>{2};
    // A region stands for its counties; one without counties adds nothing.
    QTest::newRow("regions") << QList<int>{1} << QList<int>{0} << QList<int>{1, 2} << QList<int>{0}
                             << QList<int>{1, 3}
                             << QStringList{"27", QString::fromLatin1(kAllGroupsGuid), "1,2", "27001,27003",
                                            "2024, 2022"}
                             << QList<int>{1, 3};
}

void TestOptionCore::locationRoundTrip()
{
    QFETCH(QList<int>, states);
    QFETCH(QList<int>, groups);
    QFETCH(QList<int>, regions);
    QFETCH(QList<int>, counties);
    QFETCH(QList<int>, years);
    QFETCH(QStringList, encoded);
    QFETCH(QList<int>, restoredYears);
    Lists chosen = makeLists();
    // makeLists() leaves "All" ticked, so the old ticks go before the row's own are set.
    const auto tick = [](PickListModel *list, const QList<int> &rows) {
        list->untickAll();
        for (int r : rows)
            list->setTicked(r, true);
    };
    tick(chosen.states.get(), states);
    tick(chosen.groups.get(), groups);
    tick(chosen.regions.get(), regions);
    tick(chosen.counties.get(), counties);
    tick(chosen.years.get(), years);
    TThermoOptRec rec;
    OptionLists::encodeLocation(chosen.controls(), rec);
    QCOMPARE((QStringList{rec.State, rec.GroupName, rec.Region, rec.County, rec.Years}), encoded);

    Lists restored = makeLists();
    int groupRefills = 0;
    int countyRefills = 0;
    // Restores into a fresh set of lists, so a tick can come only from the encoded text. The two
    // callbacks just count: a restore has to ask for one refill of the groups and one of the
    // counties.
    OptionLists::restoreLocation({rec.State, rec.GroupName, rec.Region, rec.County, rec.Years},
                                 restored.controls(), {[&] { ++groupRefills; }, [&] { ++countyRefills; }});
    QCOMPARE(groupRefills, 1);
    QCOMPARE(countyRefills, 1);
    QCOMPARE(ticked(restored.states.get()), states);
    QCOMPARE(ticked(restored.groups.get()), groups);
    // The counties are not compared here. In the row "regions" the county text holds the regions'
    // counties while the county list itself had "All" ticked, so text and ticks need not agree.
    QCOMPARE(ticked(restored.regions.get()), regions);
    // "All" years come back as every year, ticked one by one.
    QCOMPARE(ticked(restored.years.get()), restoredYears);
}

void TestOptionCore::restoreNeverLeavesAListEmpty()
{
    // Codes and years the lists no longer hold: every list falls back to
    // "All" (the years to their default year), so nothing encodes as "".
    Lists l = makeLists();
    // None of these values occurs in the lists from makeLists(). The callbacks are left empty,
    // which restoreLocation() has to accept.
    OptionLists::restoreLocation({QStringLiteral("99"),
                                  QStringLiteral("{DEADBEEF-0000-0000-0000-000000000000}"),
                                  QStringLiteral("77"), QStringLiteral("99001"), QStringLiteral("1990")},
                                 l.controls(), {});
    QCOMPARE(ticked(l.states.get()), QList<int>{0});
    QCOMPARE(ticked(l.groups.get()), QList<int>{0});
    QCOMPARE(ticked(l.regions.get()), QList<int>{0});
    QCOMPARE(ticked(l.counties.get()), QList<int>{0});
    // Row 1 is 2024. The years fall back to one year and not to "All", so a stale memory does not
    // widen the choice to the whole list.
    QCOMPARE(ticked(l.years.get()), QList<int>{1});
    TThermoOptRec rec;
    OptionLists::encodeLocation(l.controls(), rec);
    QCOMPARE(rec.State, QStringLiteral("0"));
    QCOMPARE(rec.County, QStringLiteral("0"));
    QCOMPARE(rec.Years, QStringLiteral("2024"));
}

void TestOptionCore::restorePositions_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QString>("encoded");
    // Positions are row numbers, and "0" stands for "All". Text without a usable position falls
    // back to it as well.
    QTest::newRow("all") << "0" << QList<int>{0} << "0";
    QTest::newRow("two items") << "2, 3" << QList<int>{2, 3} << "2, 3";
    // The list has rows 0 to 5, so 7 is dropped and 3 is kept; encoding again gives the cleaned
    // "3".
    QTest::newRow("a position beyond the list") << "3, 7" << QList<int>{3} << "3";
    QTest::newRow("empty: all") << "" << QList<int>{0} << "0";
    QTest::newRow("nothing left: all") << "9" << QList<int>{0} << "0";
}

void TestOptionCore::restorePositions()
{
    QFETCH(QString, value);
    QFETCH(QList<int>, ticked);
    QFETCH(QString, encoded);
    PickListModel list(PickListModel::Kind::AllFirst);
    std::vector<PickItem> six;
    for (const char *t : {"All", "a", "b", "c", "d", "e"})
        six.push_back({QString::fromLatin1(t), {}});
    list.setItems(six);
    // A tick set beforehand shows that restoring replaces the old choice; without clearing, row 5
    // would turn up in the results.
    list.setTicked(5, true);
    OptionLists::restorePositions(value, &list);
    QCOMPARE(list.tickedRows(), ticked);
    QCOMPARE(OptionLists::positionsOrAll(&list), encoded);
}

namespace {

struct Remembered
{
    QString year, groups, organic;
};
// Ties each ini key to a member, with an optional default for a missing key. The order matters
// twice: it is the order in the file, and the first key decides whether a stored memory counts as
// present.
const OptionMemory::Key<Remembered> kRememberedKeys[] = {
    {"FarmYear", &Remembered::year},
    {"GroupName", &Remembered::groups},
    {"Organic", &Remembered::organic, "2, 3"},
};

} // namespace

void TestOptionCore::memoryRoundTrip()
{
    const QString path = m_dir.filePath(QStringLiteral("myKornstatXopts.ini"));
    const Remembered saved{QStringLiteral("2023"), kGroupA + QStringLiteral(", ") + kGroupB,
                           QStringLiteral("1, 3")};
    QVERIFY(OptionMemory::save<Remembered>(path, kRememberedKeys, saved));
    // Comma lists stay plain text in the section FARM, keys in order.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Reads the raw file and not through the loader, so a quoted or escaped comma list would show
    // up.
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY2(text.contains(QStringLiteral("[FARM]")), qPrintable(text));
    QVERIFY(text.indexOf(QStringLiteral("FarmYear=2023")) < text.indexOf(QStringLiteral("GroupName=")));
    QVERIFY(text.contains(QStringLiteral("Organic=1, 3")));
    const std::optional<Remembered> loaded = OptionMemory::load<Remembered>(path, kRememberedKeys);
    QVERIFY(loaded);
    QCOMPARE((QStringList{loaded->year, loaded->groups, loaded->organic}),
             (QStringList{saved.year, saved.groups, saved.organic}));

    // A missing key reads as its own default, an empty one as empty.
    IniFile ini(path);
    // Deleting the key and writing it empty are different cases: the first gives the default "2,
    // 3", the second an empty text, which stands for a stored choice.
    QVERIFY(ini.deleteKey(QStringLiteral("FARM"), QStringLiteral("Organic")));
    QCOMPARE(OptionMemory::load<Remembered>(path, kRememberedKeys)->organic, QStringLiteral("2, 3"));
    QVERIFY(ini.writeString(QStringLiteral("FARM"), QStringLiteral("Organic"), QString()));
    QCOMPARE(OptionMemory::load<Remembered>(path, kRememberedKeys)->organic, QString());

    // Without its first key a memory is no memory, unless that key is optional.
    QVERIFY(ini.writeString(QStringLiteral("FARM"), QStringLiteral("FarmYear"), QString()));
    // The other keys are still in the file, but the empty FarmYear makes load() return no value.
    QVERIFY(!OptionMemory::load<Remembered>(path, kRememberedKeys));
    const auto optional =
        OptionMemory::load<Remembered>(path, kRememberedKeys, OptionMemory::FirstKey::Optional);
    QVERIFY(optional);
    QCOMPARE(optional->groups, saved.groups);
    // A file that does not exist gives no value either, so callers need no check of their own
    // beforehand.
    QVERIFY(!OptionMemory::load<Remembered>(m_dir.filePath(QStringLiteral("none.ini")), kRememberedKeys));
}

void TestOptionCore::summaryLines()
{
    Lists l = makeLists();
    l.states->tickOnly(1);
    // Adds North to Home, so that the summary has to show a list with two ticked items.
    l.states->setTicked(2, true);
    PickListModel include(PickListModel::Kind::Plain);
    PickListModel exclude(PickListModel::Kind::Plain);
    include.setItems(
        items<TSpecialSortRec>({{"Irrigated", {7, "Irrigated", "Irr"}}, {"Dryland", {8, "Dryland", "Dry"}}}));
    exclude.setItems(items<TSpecialSortRec>({{"Organic", {9, "Organic", "Org"}}}));
    // Ticks Dryland to be included and leaves the exclude list without a tick, which covers both
    // wordings for special sorts.
    include.setTicked(1, true);

    ReportOptionsSummary s;
    OptionsSummary::addLine(s, QStringLiteral("Kornstat Location"));
    OptionsSummary::addLocation(s, l.controls());
    OptionsSummary::addSpecialSorts(s, &include, &exclude);
    const QString in = QStringLiteral("     ");
    const QString item = QStringLiteral("          ");
    // The box gets a heading per list and a deeper line per ticked item, "All" included. The
    // ticked years do not appear here.
    QCOMPARE(s.boxLines,
             (QStringList{QStringLiteral("Kornstat Location"), in + "State(s)", item + "Home", item + "North",
                          in + "Region(s)", item + "All", in + "Group(s)", item + "All", in + "County(s)",
                          item + "All", in + "Including special sort items: ", item + "Dryland",
                          in + "No special sort items to exclude"}));
    // The listing names only what narrows the group.
    QCOMPARE(s.allOptions, (QStringList{QStringLiteral("Kornstat Location"), in + "State(s): Home; North",
                                        in + "Including special sort items:Dryland"}));
}

// The road's ends, each checked for what it asks of the window's hooks.
namespace {

// Stands in for an option window during a run, counting the calls and noting how many lines reach
// merge().
class RecordingHooks final : public ComparisonRun::Hooks
{
public:
    // A value here makes gather() end the run with that outcome; left unset, the run goes on.
    std::optional<ComparisonRun::Outcome> endAtGather;
    int gathers = 0;
    int merges = 0;
    int mergedLines = 0;

    std::optional<ComparisonRun::Outcome> gather(const ComparisonRequest &) override
    {
        ++gathers;
        return endAtGather;
    }
    void merge(ClientDataSet &lines) override
    {
        ++merges;
        mergedLines = lines.recordCount();
    }
};

// Puts one result line into the fake service's data, as if a comparison had been computed for the
// given report.
void addLine(FakeKornstat &fake, int reportId, int line, int code, const QString &title)
{
    const FieldDefs &defs = fake.results->fieldDefs();
    // Sized for the complete field list; fields that are not set below stay as invalid QVariants.
    std::vector<QVariant> row(defs.size());
    const auto set = [&](const QString &name, const QVariant &v) {
        row[size_t(FieldTypes::indexOf(defs, name))] = v;
    };
    set(QStringLiteral("ID"), fake.results->liveCount() + 1);
    set(QStringLiteral("ReportID"), reportId);
    set(QStringLiteral("LineNumber"), line);
    set(QStringLiteral("LineTitle"), title);
    set(QStringLiteral("LineVariableCode"), code);
    set(QStringLiteral("SectionNumber"), 1);
    set(QStringLiteral("GroupCount"), 40);
    // The field names end in a two-digit number, 01 to 10. The values fall evenly, from 2.8 to 1.0
    // for the deciles and from 2.75 to 0.5 on the right.
    for (int k = 1; k <= 10; ++k) {
        set(QStringLiteral("DecileValue%1").arg(k, 2, 10, QLatin1Char('0')), 3.0 - 0.2 * k);
        set(QStringLiteral("RightValue%1").arg(k, 2, 10, QLatin1Char('0')), 3.0 - 0.25 * k);
    }
    // Marked as unmodified, so the line looks like fetched data and not like an edit waiting to be
    // sent.
    fake.results->addRow(row, RowStatus::Unmodified);
}

} // namespace

void TestOptionCore::runRoad_data()
{
    QTest::addColumn<QString>("scenario");
    // Outcomes travel as int, which QFETCH can handle without a metatype declaration for the enum.
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("merges");
    QTest::addColumn<QStringList>("messages");
    using O = ComparisonRun::Outcome;
    // No message is expected from the run itself when the hook ends it.
    QTest::newRow("the window ends it") << "gather" << int(O::GatherFailed) << 0 << QStringList{};
    QTest::newRow("reported") << "lines" << int(O::Reported) << 1 << QStringList{};
    QTest::newRow("too small a group")
        << "no data" << int(O::NoData) << 0 << QStringList{ComparisonRun::notEnoughDataMessage()};
}

void TestOptionCore::runRoad()
{
    QFETCH(QString, scenario);
    QFETCH(int, outcome);
    QFETCH(int, merges);
    QFETCH(QStringList, messages);
    // A fixed time keeps the run independent of the day on which the test is started.
    FakeClock clock(QDateTime(QDate(2025, 5, 6), QTime(7, 8, 9), Qt::UTC));
    const ClockScope clockScope(clock);
    const QString ini = m_dir.filePath(QStringLiteral("myKornstat.INI"));
    // The server entry has to be in the ini file before the data module below is given its path.
    QVERIFY(IniFile(ini).writeString(QStringLiteral("LOGIN"), QStringLiteral("DefaultServer"),
                                     QStringLiteral("https://kornstat.test/soap")));
    FakeKornstat fake;
    // A finished earlier request with the same options: no trigger, no wait.
    fake.addRequest(100, QStringLiteral("100.pdf"));
    if (scenario == u"no data") {
        // A lone "No Data" line with code 0 is how the service's answer for too small a group is
        // imitated.
        addLine(fake, 100, 1, 0, QStringLiteral("No Data"));
    } else {
        addLine(fake, 100, 1, 41010, QStringLiteral("Acres"));
        addLine(fake, 100, 2, 41030, QStringLiteral("Yield per acre"));
    }
    TdmKornstatDb db(nullptr, &fake.transport, ini);
    db.setMachineID(QStringLiteral("4242"));
    db.setReconcileHandler(
        [](ClientDataSet &, UpdateKind, ReconcileError &) { return ReconcileAction::Cancel; });
    // Does nothing, so that a finished report does not open a viewer during the test.
    db.setReportLauncher([](const QUrl &) {});
    QObject owner;
    ComparisonRun road({&db, &owner});
    road.setWaitForLines([](TdmKornstatDb &) { return false; });
    RecordingHooks hooks;
    if (scenario == u"gather")
        hooks.endAtGather = ComparisonRun::Outcome::GatherFailed;
    const QString pdf = m_dir.filePath(QStringLiteral("road.pdf"));
    // The rows share one folder. Without this, the PDF from "reported" would still be there for
    // "no data" and spoil the last check.
    QFile::remove(pdf);
    // -1 cannot be a real depth, so the check for 1 also proves that the preparing function was
    // called.
    int nestingWhilePreparing = -1;
    const ComparisonRun::Outcome result = road.run(
        [&] {
            nestingWhilePreparing = pleaseWaitNesting();
            ComparisonRequest request;
            request.options = TThermoOptRec::farmWindowDefaults();
            request.options.Enterprise = 5;
            request.summary.reportDescLine = QStringLiteral("Corn per acre");
            request.destination = rdPDFFile;
            request.destFileName = pdf;
            return request;
        },
        hooks);
    QCOMPARE(int(result), outcome);
    QCOMPARE(nestingWhilePreparing, 1);
    // The wait message must be gone after each way out, the early end at gather included.
    QCOMPARE(pleaseWaitNesting(), 0);
    // Holds for the no-data row too: the window's data is gathered before the result is known,
    // while merge() is reached only with usable lines.
    QCOMPARE(hooks.gathers, 1);
    QCOMPARE(hooks.merges, merges);
    if (merges)
        QCOMPARE(hooks.mergedLines, 2);
    QCOMPARE(m_messages.texts(), messages);
    // The window's end comes before the service is asked anything.
    QCOMPARE(fake.calls.isEmpty(), scenario == u"gather");
    QCOMPARE(QFile::exists(pdf), result == ComparisonRun::Outcome::Reported);
}

QTEST_MAIN(TestOptionCore)
#include "tst_optioncore.moc"
