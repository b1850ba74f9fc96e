/*
 * Checks TdmOptionsDb and the pick lists it fills against database fixtures that OptionsDbBuilder
 * writes into a temporary directory. One standard fixture is written up front, and a new module is
 * opened on it before each test; tests that need different rows or a broken file write their own
 * fixture and open a second module. Expected values come mostly from DemoData, so the module and
 * the fixture are compared with the same source. Filled lists are inspected through PickListModel:
 * its texts, its ticks and the typed record behind a row. Fills that depend on another list need
 * that list filled and ticked first, in the order states, regions, counties.
 */
#include "DemoPopulation.h"
#include "DemoReportLines.h"
#include "OptionsDbBuilder.h"
#include "dmOptionsDb.h"

#include <QComboBox>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace OptionsPickLists;

namespace {

// Read through the model interface, as a view reads it.
QStringList texts(const PickListModel *list)
{
    QStringList out;
    for (int row = 0; row < list->rowCount(); ++row)
        out << list->index(row).data(Qt::DisplayRole).toString();
    return out;
}

// Returns row numbers, not codes, in ascending order. A row that returns no check state yields an
// invalid QVariant, which converts to 0, the value of Qt::Unchecked, so a list without ticks gives
// an empty result.
QList<int> tickedRows(const PickListModel *list)
{
    QList<int> out;
    for (int row = 0; row < list->rowCount(); ++row) {
        if (list->index(row).data(Qt::CheckStateRole).toInt() == Qt::Checked)
            out << row;
    }
    return out;
}

// Ticks exactly the items whose state code is in codes.
void tickStates(PickListModel *states, const QList<int> &codes)
{
    // Each row is set, so ticks left from an earlier choice are removed when their code is not in
    // codes. The record is dereferenced without a check, so the list must already hold
    // TStateChkLstRec records in every row.
    for (int row = 0; row < states->count(); ++row)
        states->setTicked(row, codes.contains(states->recordAs<TStateChkLstRec>(row)->iStateCode));
}

// Content hash used to show that opening a file did not change it. A path that cannot be opened
// gives an empty array instead of a test failure.
QByteArray digest(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// Qt Test runs the private slots in declaration order and pairs a slot named x with x_data, whose
// rows it feeds in one at a time. The private members are shared by all tests, but m_db is
// replaced before each of them.
class TestOptionsDb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Runs before every test function and, for a test with data, before every row, so closing or
    // failing m_db in one test does not reach the next.
    void init();

    void openReadsEveryListReadOnly();
    void openFailures_data();
    void openFailures();
    void failedOpenClosesThePreviousFile();
    void reportBox();
    void stateList_data();
    void stateList();
    void regionAndGroupLists_data();
    void regionAndGroupLists();
    void countyList();
    void yearsList_data();
    void yearsList();
    void categoryLists();
    void specialSorts();
    void cropsAndLivestock();
    void sizeAndUnit_data();
    void sizeAndUnit();
    void closeEmptiesEveryList();
    void pickListsMatchThePopulation();

private:
    // Opens a fixture written with extra statements.
    bool openWith(TdmOptionsDb &db, const QStringList &extraSql);

    // Removes its contents when destroyed. Members are destroyed in reverse order, so m_db,
    // declared below, is gone before the directory is deleted; keep this order.
    QTemporaryDir m_dir;
    // Path of the standard fixture, written once. Tests share it, so a test that needs other rows
    // must go through openWith and not alter this file.
    QString m_file;
    std::unique_ptr<TdmOptionsDb> m_db;
};

void TestOptionsDb::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    m_file = OptionsDbBuilder::write(m_dir.path(), &error);
    QVERIFY2(!m_file.isEmpty(), qPrintable(error));
}

void TestOptionsDb::init()
{
    // The new module is constructed before the assignment destroys the previous one, so two
    // instances exist for a moment between tests.
    m_db = std::make_unique<TdmOptionsDb>();
    QVERIFY2(m_db->OpenOptionsDb(m_file), qPrintable(m_db->lastError()));
}

// Leaves m_db and m_file alone: the caller's own module is opened on a separate file. Returns
// false both when the fixture cannot be written, with the reason logged as a warning, and when the
// module refuses to open it.
bool TestOptionsDb::openWith(TdmOptionsDb &db, const QStringList &extraSql)
{
    // The folder name is derived from the statements, which keeps differently altered fixtures
    // apart from each other and from the standard one. Rows with the same statements, such as
    // those with none, use the same folder again.
    const QString folder = m_dir.filePath(QString::number(qHash(extraSql.join(u';'))));
    QDir().mkpath(folder);
    OptionsDbBuilder::Options options;
    options.extraSql = extraSql;
    QString error;
    const QString file = OptionsDbBuilder::write(folder, options, &error);
    if (file.isEmpty()) {
        qWarning() << error;
        return false;
    }
    return db.OpenOptionsDb(file);
}

void TestOptionsDb::openReadsEveryListReadOnly()
{
    // Taken while the module already has the file open; the second digest is taken after the
    // close, so reading and closing are both covered.
    const QByteArray before = digest(m_file);
    QVERIFY(m_db->isOpen());
    const OptionsDb::Tables &t = m_db->tables();
    QCOMPARE(t.farmReports.size(), size_t(4)); // 2, 3, 4 and the one-page plan
    QCOMPARE(t.states.size(), size_t(DemoData::states().size()));
    // The extra row is the one with RegionId 0, which is loaded here but left out when a region
    // list is filled.
    QCOMPARE(t.regionNames.size(), size_t(DemoData::regions().size() + 1));
    QCOMPARE(t.countyNames.size(), size_t(DemoData::counties().size()));
    QCOMPARE(t.associationNames.size(), size_t(DemoData::groups().size()));
    // The extra row is the "All" entry, which stands in the table itself, unlike the "All" of
    // regions and groups.
    QCOMPARE(t.years.size(), size_t(DemoData::years().size() + 1));
    // A crop code has an organic and a non-organic row, and a livestock code below has one row for
    // each of the contract codes 0, 1 and 2. The sizes are exact, so loading a row marked as
    // unavailable would fail here too.
    QCOMPARE(t.crops.size(), size_t(DemoData::crops().size() * 2));
    QCOMPARE(t.livestock.size(), size_t(DemoData::livestockKinds().size() * 3));
    QVERIFY(!t.farmCategories.empty() && !t.cropCategories.empty() && !t.livestockCategories.empty());
    QVERIFY(!t.specialSorts.empty());
    // Ordered as the statements say: counties by code, livestock by code.
    QVERIFY(std::is_sorted(t.countyNames.begin(), t.countyNames.end(),
                           [](auto &a, auto &b) { return a.countyId < b.countyId; }));
    // The comparison is a strict less-than, so equal neighbours count as sorted. That matters here
    // because one livestock code occurs in several rows.
    QVERIFY(std::is_sorted(t.livestock.begin(), t.livestock.end(),
                           [](auto &a, auto &b) { return a.historicCode < b.historicCode; }));

    m_db->CloseOptionsDb();
    QVERIFY(!m_db->isOpen());
    QVERIFY(m_db->tables().states.empty());
    QCOMPARE(digest(m_file), before);
    QVERIFY(m_db->OpenOptionsDb(m_file)); // reopens after a close
    // Only the text is compared and nothing is opened. The path is expected inside double quotes
    // within the Data Source part.
    QCOMPARE(TdmOptionsDb::connectionText(QStringLiteral("/p/x.mdb")),
             QStringLiteral(
                 "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/p/x.mdb\";Persist Security Info=False"));
}

// Each row names a way to spoil the file; openFailures turns the name into an actual file or
// folder.
void TestOptionsDb::openFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("text file") << "text";
    QTest::newRow("damaged database") << "damaged";
    QTest::newRow("missing table") << "table";
    QTest::newRow("missing column") << "column";
    QTest::newRow("folder") << "folder";
}

void TestOptionsDb::openFailures()
{
    QFETCH(QString, kind);
    const QString folder = m_dir.filePath(QStringLiteral("bad-") + kind);
    QVERIFY(QDir().mkpath(folder));
    // The default path is kept for the "missing" row, where nothing is created, and for the
    // "folder" row, where a directory is created under the database's own file name. The other
    // kinds replace it with the path the builder returns.
    QString file = QDir(folder).filePath(OptionsDbBuilder::fileName());
    QString error;
    OptionsDbBuilder::Options options;
    if (kind == u"text")
        file = OptionsDbBuilder::writeNotADatabase(folder, &error);
    else if (kind == u"damaged")
        file = OptionsDbBuilder::writeDamaged(folder, &error);
    else if (kind == u"table")
        options.omitTables << QStringLiteral("LivestockCategories");
    else if (kind == u"column")
        options.extraSql << QStringLiteral("ALTER TABLE CropsAvailable DROP COLUMN \"Crop Name\"");
    else if (kind == u"folder")
        QVERIFY(QDir().mkpath(file));
    // These two kinds only set options above, so the fixture is written here, once the options are
    // complete.
    if (kind == u"table" || kind == u"column")
        file = OptionsDbBuilder::write(folder, options, &error);
    QVERIFY2(!file.isEmpty(), qPrintable(error));
    const QByteArray before = digest(file);

    TdmOptionsDb db;
    QVERIFY(!db.OpenOptionsDb(file));
    QVERIFY(!db.isOpen());
    // The message has to name the file for every kind of failure; the table and column rows must
    // also name what was not found.
    QVERIFY2(db.lastError().contains(file), qPrintable(db.lastError()));
    // A failed open must not leave part of the data behind. With a missing table, other tables
    // could have been read before the error showed, yet none of their rows may remain.
    QVERIFY(db.tables().states.empty() && db.tables().farmReports.empty());
    if (kind == u"missing")
        QVERIFY(!QFile::exists(file)); // never created
    else
        QCOMPARE(digest(file), before);
    if (kind == u"table")
        QVERIFY(db.lastError().contains(QStringLiteral("LivestockCategories")));
    if (kind == u"column")
        QVERIFY(db.lastError().contains(QStringLiteral("Crop Name")));
    // Lists filled from a module that did not open stay empty.
    PickListModel box(PickListModel::Kind::NotCheckable);
    db.FillFarmReportComboBox(&box);
    QCOMPARE(box.count(), 0);
}

void TestOptionsDb::failedOpenClosesThePreviousFile()
{
    // The module opened by init still holds the standard fixture at this point. A failed open has
    // to drop it, or callers would go on reading the old file's rows after being told the open
    // failed.
    QVERIFY(!m_db->OpenOptionsDb(m_dir.filePath(QStringLiteral("nowhere/") + OptionsDbBuilder::fileName())));
    QVERIFY(!m_db->isOpen());
    QVERIFY(m_db->tables().states.empty());
}

void TestOptionsDb::reportBox()
{
    PickListModel box(PickListModel::Kind::NotCheckable);
    // The leftover entry shows that filling replaces the contents; if it only appended, both the
    // count and the first name would be wrong.
    box.setItems({{QStringLiteral("left over"), {}}});
    m_db->FillFarmReportComboBox(&box);
    QStringList names;
    QList<int> codes;
    for (const DemoData::ReportDef &r : DemoData::reports()) {
        if (r.enterprise == DemoData::kEnterpriseFarm) {
            names << r.name;
            codes << r.reportCode;
        }
    }
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into separate macro arguments.
    QCOMPARE(codes, (QList<int>{2, 3, 4, 29})); // the one-page plan (29) among them
    QCOMPARE(box.count(), names.size());
    for (int i = 0; i < box.count(); ++i) {
        QCOMPARE(box.text(i), names.at(i));
        const auto rec = box.recordAs<TFarmReportCbxRec>(i);
        QVERIFY(rec);
        QCOMPARE(rec->iReportHistoricCode, codes.at(i));
        QCOMPARE(rec->sReportName, names.at(i));
    }
    QVERIFY(tickedRows(&box).isEmpty());        // a box's entries have no ticks
    // Asking for another record type gives null and not a reinterpreted record, so callers can
    // test the result before using it.
    QVERIFY(!box.recordAs<TStateChkLstRec>(0)); // a record is read only as its own kind

    // In the window's box the first entry is the chosen one, and the entry's
    // record is read back through the box.
    QComboBox combo;
    // The combo box uses the list as its model and keeps no copy, which is why clearing the list
    // below empties the combo box as well. The box is declared first and therefore outlives the
    // combo.
    combo.setModel(&box);
    combo.setCurrentIndex(0);
    QCOMPARE(combo.currentText(), names.first());
    QCOMPARE(record<TFarmReportCbxRec>(&combo, 1)->iReportHistoricCode, codes.at(1));

    box.clear();
    QCOMPARE(box.count(), 0);
    QCOMPARE(combo.count(), 0);
}

void TestOptionsDb::stateList_data()
{
    QTest::addColumn<QStringList>("extraSql");
    QTest::addColumn<QList<int>>("tickedCodes");
    QTest::newRow("home state") << QStringList() << QList<int>{27};
    // Both rows have code 27 and end up next to each other after sorting, so the expected row is
    // the later of the two.
    QTest::newRow("home state twice: the last")
        << QStringList{"INSERT INTO States VALUES (27, 'Home Again', 1)"} << QList<int>{27};
    // With the home state gone, the tick falls back to code 0, the first row, and the list is not
    // left without a choice.
    QTest::newRow("no home state: all")
        << QStringList{"DELETE FROM States WHERE StateId = 27"} << QList<int>{0};
}

void TestOptionsDb::stateList()
{
    QFETCH(QStringList, extraSql);
    QFETCH(QList<int>, tickedCodes);
    TdmOptionsDb db;
    QVERIFY(openWith(db, extraSql));
    PickListModel list;
    db.FillKornstatStateCheckList(&list);
    QList<int> codes;
    for (int row = 0; row < list.count(); ++row) {
        const auto rec = list.recordAs<TStateChkLstRec>(row);
        QVERIFY(rec);
        QCOMPARE(rec->sStateName, list.text(row));
        codes << rec->iStateCode;
    }
    // Equal neighbours pass, which the row with state 27 entered twice relies on.
    QVERIFY(std::is_sorted(codes.begin(), codes.end()));
    QVERIFY(!codes.contains(OptionsDbBuilder::UnavailableStateCode));
    QCOMPARE(codes.first(), 0); // the first row stands for all states
    const QList<int> ticked = tickedRows(&list);
    QCOMPARE(ticked.size(), 1);
    // The code is compared first and then the row, because with a duplicate both rows share the
    // code and only the row number tells them apart.
    QCOMPARE(codes.at(ticked.first()), tickedCodes.first());
    // With 27 twice, the later one is ticked.
    QCOMPARE(ticked.first(), int(codes.lastIndexOf(tickedCodes.first())));
    QVERIFY(list.flags(list.index(0)) & Qt::ItemIsUserCheckable);

    list.clear();
    QCOMPARE(list.count(), 0);
}

void TestOptionsDb::regionAndGroupLists_data()
{
    QTest::addColumn<QList<int>>("tickedStates"); // 0: the all-states item
    QTest::addColumn<QList<int>>("listedStates"); // empty: every state
    QTest::newRow("all states") << QList<int>{0} << QList<int>{};
    // The all-states item outweighs a single state ticked beside it: with 0 and 38 ticked, every
    // state's regions are expected and not just those of 38.
    QTest::newRow("all states and one") << QList<int>{0, 38} << QList<int>{};
    QTest::newRow("home state") << QList<int>{27} << QList<int>{27};
    QTest::newRow("two states") << QList<int>{19, 38} << QList<int>{19, 38};
    // No tick at all is treated like the all-states item, so the lists are not narrowed to
    // nothing.
    QTest::newRow("nothing ticked") << QList<int>{} << QList<int>{};
}

void TestOptionsDb::regionAndGroupLists()
{
    QFETCH(QList<int>, tickedStates);
    QFETCH(QList<int>, listedStates);
    PickListModel states, regions, groups;
    m_db->FillKornstatStateCheckList(&states);
    // Must come after the state fill, which sets its own tick on the home state, and before the
    // region and group fills, which read the ticks.
    tickStates(&states, tickedStates);
    m_db->FillKornstatRegionCheckList(&states, &regions);
    m_db->FillKornstatGroupCheckList(&states, &groups);

    // The "All" entry comes first in both expectations, with an empty county list, so wantRegions
    // and wantCounties stay matched row by row.
    QStringList wantRegions{QStringLiteral("All")}, wantCounties{QString()};
    for (const DemoData::RegionItem &r : DemoData::regions()) {
        if (listedStates.isEmpty() || listedStates.contains(r.stateCode)) {
            wantRegions << r.name;
            QStringList codes;
            for (int c : r.countyCodes)
                codes << QString::number(c);
            // A region's counties are held as one string of codes joined by commas without spaces,
            // in the order DemoData gives them.
            wantCounties << codes.join(u',');
        }
    }
    QCOMPARE(texts(&regions), wantRegions); // the RegionId 0 row is never listed
    QCOMPARE(tickedRows(&regions), QList<int>{0});
    QCOMPARE(regions.recordAs<TRegionChkLstRec>(0)->iRegionId, 0);
    for (int row = 0; row < regions.count(); ++row)
        QCOMPARE(regions.recordAs<TRegionChkLstRec>(row)->sCountyIdList, wantCounties.at(row));

    // The "All" group has an id of its own from allGroupsId(), where the "All" region is
    // recognised by id 0.
    QStringList wantGroups{QStringLiteral("All")}, wantIds{allGroupsId()};
    for (const DemoData::GroupItem &g : DemoData::groups()) {
        if (listedStates.isEmpty() || listedStates.contains(g.stateCode)) {
            wantGroups << g.name;
            wantIds << g.organizationId;
        }
    }
    QCOMPARE(texts(&groups), wantGroups); // the unavailable association never shows
    QCOMPARE(tickedRows(&groups), QList<int>{0});
    for (int row = 0; row < groups.count(); ++row)
        QCOMPARE(groups.recordAs<TGroupChkLstRec>(row)->sOrganizationId, wantIds.at(row));

    regions.clear();
    groups.clear();
    QCOMPARE(regions.count() + groups.count(), 0);
}

// Counties are listed only when exactly one state is ticked and the "All" region is ticked too.
// The list's tag records the state it was filled for, or 0 when it holds just the "All" item.
void TestOptionsDb::countyList()
{
    PickListModel states, regions, counties;
    m_db->FillKornstatStateCheckList(&states); // home state 27 ticked
    m_db->FillKornstatRegionCheckList(&states, &regions);
    m_db->FillKornstatCountyCheckList(&states, &regions, &counties);

    QStringList want{QStringLiteral("All")};
    for (const DemoData::CountyItem &c : DemoData::counties()) {
        // The combined code is the state code times 1000 plus the county code: 27001 / 1000 gives
        // 27 by integer division, and the remainder 1 is the county.
        if (c.combinedCode / 1000 == 27)
            want << c.name;
    }
    QCOMPARE(texts(&counties), want);
    QCOMPARE(tickedRows(&counties), QList<int>{0});
    QCOMPARE(counties.tag(), 27);
    QCOMPARE(counties.recordAs<TCountyChkLstRec>(0)->iCombinedCode, 0);
    const auto first = counties.recordAs<TCountyChkLstRec>(1);
    QCOMPARE(first->iCombinedCode, 27001);
    QCOMPARE(first->iStateCode, 27);
    QCOMPARE(first->iCountyCode, 1);

    // Refilled for the same state: the user's ticks stay.
    counties.setTicked(0, false);
    // Moves the tick away from the default row 0, so a refill that rebuilt the list would be
    // noticed by its tick going back there.
    counties.setTicked(2, true);
    m_db->FillKornstatCountyCheckList(&states, &regions, &counties);
    QCOMPARE(counties.count(), want.size());
    QCOMPARE(tickedRows(&counties), QList<int>{2});

    // Any other choice of states or regions: only "All", tag 0.
    struct Case
    {
        QList<int> states;
        bool allRegions;
    };
    // In order: two states, the all-states item, no state, and one state with the "All" region
    // unticked. The last shows that a single state is not enough by itself.
    for (const Case &c : {Case{{27, 38}, true}, Case{{0}, true}, Case{{}, true}, Case{{27}, false}}) {
        tickStates(&states, c.states);
        // The regions list stays as it was filled for state 27; only the tick of its first row is
        // switched between cases.
        regions.setTicked(0, c.allRegions);
        m_db->FillKornstatCountyCheckList(&states, &regions, &counties);
        QCOMPARE(texts(&counties), QStringList{QStringLiteral("All")});
        QCOMPARE(tickedRows(&counties), QList<int>{0});
        QCOMPARE(counties.tag(), 0);
    }

    // Another single state lists its own counties.
    tickStates(&states, {38});
    regions.setTicked(0, true);
    m_db->FillKornstatCountyCheckList(&states, &regions, &counties);
    QCOMPARE(counties.tag(), 38);
    // Starts at 1 because row 0 is the "All" item and belongs to no single state.
    for (int row = 1; row < counties.count(); ++row)
        QCOMPARE(counties.recordAs<TCountyChkLstRec>(row)->iStateCode, 38);
    // The "All" item plus the four counties of state 38.
    QCOMPARE(counties.count(), 5);

    // Cleared, the list is filled again for the same state.
    counties.clear();
    QCOMPARE(counties.count(), 0);
    // An emptied list that kept tag 38 would still claim to hold that state's counties, so the tag
    // has to go with the items.
    QCOMPARE(counties.tag(), 0);
    m_db->FillKornstatCountyCheckList(&states, &regions, &counties);
    QCOMPARE(counties.count(), 5);
}

void TestOptionsDb::yearsList_data()
{
    QTest::addColumn<QStringList>("extraSql");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("ticked");
    QStringList demo{QStringLiteral("All")};
    QList<int> years = DemoData::years();
    // Newest first, as the list shows them. Row 0 is "All", so the expected tick on row 1 is the
    // newest year.
    std::sort(years.begin(), years.end(), std::greater<int>());
    for (int y : years)
        demo << QString::number(y);
    QTest::newRow("demo years") << QStringList() << demo << 1;
    // Only the "All" row is left, so there is no row 1 to tick and the tick falls back to row 0.
    QTest::newRow("one row") << QStringList{"DELETE FROM YearsAvailable WHERE SubcategoryId > 0"}
                             << QStringList{"All"} << 0;
    // The rows are inserted as 2, 0, 1 and must come out as 0, 1, 2, which gives "All", "2023",
    // "2022" with the tick on 2023. Neither insertion order nor table order would give this.
    QTest::newRow("ordered by SubcategoryId")
        << QStringList{"DELETE FROM YearsAvailable", "INSERT INTO YearsAvailable VALUES (2, '2022')",
                       "INSERT INTO YearsAvailable VALUES (0, 'All')",
                       "INSERT INTO YearsAvailable VALUES (1, '2023')"}
        << QStringList{"All", "2023", "2022"} << 1;
}

void TestOptionsDb::yearsList()
{
    QFETCH(QStringList, extraSql);
    QFETCH(QStringList, items);
    QFETCH(int, ticked);
    TdmOptionsDb db;
    QVERIFY(openWith(db, extraSql));
    PickListModel list;
    db.FillKornstatYearsCheckList(&list);
    QCOMPARE(texts(&list), items);
    QCOMPARE(tickedRows(&list), QList<int>{ticked});
}

void TestOptionsDb::categoryLists()
{
    // One list serves all the fills, so every comparison also shows that the previous category's
    // items were replaced.
    PickListModel list;
    for (const DemoData::CategoryItem &c : DemoData::farmCategories()) {
        m_db->FillKornstatFarmCatCheckList(c.categoryId, &list);
        QCOMPARE(texts(&list), QStringList(c.items));
        QCOMPARE(tickedRows(&list), QList<int>{0});
    }
    m_db->FillKornstatCropCatCheckList(204, &list);
    QCOMPARE(texts(&list), (QStringList{"All", "Owned Land", "Cash Rent", "Share Rent", "Rented Out"}));
    QCOMPARE(tickedRows(&list), QList<int>{0});
    m_db->FillKornstatCropCatCheckList(205, &list);
    QCOMPARE(list.count(), 11);
    QCOMPARE(list.text(10), QStringLiteral("High 10%"));
    m_db->FillKornstatLvstCatCheckList(304, &list);
    QCOMPARE(texts(&list), (QStringList{"All", "Size Group 1", "Size Group 2", "Size Group 3", "Size Group 4",
                                        "Size Group 5"}));
    // The farm table's categories are not the crop table's.
    m_db->FillKornstatCropCatCheckList(103, &list);
    // The list held six items before this call, so a category that is not found empties the list
    // and does not leave the old items in place.
    QCOMPARE(list.count(), 0);
}

void TestOptionsDb::specialSorts()
{
    PickListModel list(PickListModel::Kind::Plain);
    // The codes are compared as a list, so the order within each enterprise counts as well as the
    // selection.
    for (int enterprise : {1, 2, 3}) {
        m_db->FillKornstatSpecialSortList(enterprise, &list);
        QList<int> want;
        for (const DemoData::SpecialSortItem &s : DemoData::specialSorts()) {
            if (s.enterprise == enterprise)
                want << s.itemCode;
        }
        QList<int> codes;
        for (int row = 0; row < list.count(); ++row) {
            const auto rec = list.recordAs<TSpecialSortRec>(row);
            QCOMPARE(rec->sItemFullDesc, list.text(row));
            // The short description is not compared with a known text; it only has to be filled in
            // for each sort.
            QVERIFY(!rec->sItemShortDesc.isEmpty());
            codes << rec->iItemCode;
        }
        QCOMPARE(codes, want); // the unavailable sort 199 is not among them
        QVERIFY(tickedRows(&list).isEmpty());
    }
    list.clear();
    QCOMPARE(list.count(), 0);
}

void TestOptionsDb::cropsAndLivestock()
{
    QCOMPARE(m_db->GetCropNameFromCode(125), QStringLiteral("Corn"));
    QCOMPARE(m_db->GetCropNameFromCode(OptionsDbBuilder::UnavailableCropCode), QStringLiteral("Unavailable"));
    // An unknown code gives the same text as an unavailable one, so callers cannot tell the two
    // apart by name; findCrop returns null for a crop that is not available.
    QCOMPARE(m_db->GetCropNameFromCode(9999), QStringLiteral("Unavailable"));

    // The organic flag is part of the key: the same crop code has a separate row for each value.
    const OptionsDb::CropRow *organic = m_db->findCrop(140, true);
    QVERIFY(organic);
    QVERIFY(organic->isOrganic);
    QCOMPARE(organic->cbxDescription, QStringLiteral("Soybeans (Organic)"));
    QCOMPARE(organic->unitDesc, QStringLiteral("bu"));
    QVERIFY(!m_db->findCrop(OptionsDbBuilder::UnavailableCropCode, false));

    for (int code : {DemoData::kDairyLivestockCode, DemoData::kCombinedDairyCode}) {
        for (int contract : {0, 1, 2}) {
            const OptionsDb::LivestockRow *row = m_db->findLivestock(code, contract);
            QVERIFY(row);
            QCOMPARE(row->contractCode, contract);
        }
    }
    // The contract code must match exactly; an existing livestock code with contract 3 gives null
    // and not the nearest row.
    QVERIFY(!m_db->findLivestock(DemoData::kDairyLivestockCode, 3));
    QVERIFY(!m_db->findLivestock(OptionsDbBuilder::UnavailableLivestockCode, 2));
}

void TestOptionsDb::sizeAndUnit_data()
{
    QTest::addColumn<QStringList>("extraSql");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("sizes");
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<QString>("unit");
    // Four limits make five size groups after "All": with 50, 100, 200 and 500, each limit ends
    // one group and starts the next, and the last one also opens "over 500".
    const QStringList sizes{"All", "1 - 50", "50 - 100", "100 - 200", "200 - 500", "over 500"};
    const QStringList before{"design item"};
    QTest::newRow("dairy") << QStringList() << 2420 << sizes << QStringList{"Cwt.", "Cow"} << "Cow";
    QTest::newRow("combined dairy") << QStringList() << 101 << sizes << QStringList{"Cwt.", "Cow"} << "Cow";
    // A code that is not found leaves both lists as they were but still sets the unit to
    // "Unknown", so the three results do not change together.
    QTest::newRow("unknown code: unchanged") << QStringList() << 4242 << before << before << "Unknown";
    QTest::newRow("not available: unchanged") << QStringList() << 2460 << before << before << "Unknown";
    // A null limit counts as 0 and its groups are kept, giving "200 - 0" and "over 0". The empty
    // second divisor drops out of the unit list, and the unit text becomes "Unknown" although
    // "Cwt." is still listed.
    QTest::newRow("no second unit, no last range")
        << QStringList{"UPDATE Livestock SET Range4 = NULL, Divisor2 = '' WHERE HistoricCode = 2420"} << 2420
        << QStringList{"All", "1 - 50", "50 - 100", "100 - 200", "200 - 0", "over 0"} << QStringList{"Cwt."}
        << "Unknown";
    // The unit text follows the second divisor and not the first list entry, so it stays "Cow"
    // when the first divisor is null.
    QTest::newRow("no first unit")
        << QStringList{"UPDATE Livestock SET Divisor1 = NULL WHERE HistoricCode = 2420"} << 2420 << sizes
        << QStringList{"Cow"} << "Cow";
    // Halves go to the even neighbour: 49.5 becomes 50 and 100.5 becomes 100. Cutting off the
    // fraction would give 49, and rounding halves up would give 101, so the two values together
    // rule out both.
    QTest::newRow("ranges stored as fractions")
        << QStringList{"UPDATE Livestock SET Range1 = 49.5, Range2 = 100.5 WHERE HistoricCode = 2420"} << 2420
        << QStringList{"All", "1 - 50", "50 - 100", "100 - 200", "200 - 500", "over 500"}
        << QStringList{"Cwt.", "Cow"} << "Cow";
}

void TestOptionsDb::sizeAndUnit()
{
    QFETCH(QStringList, extraSql);
    QFETCH(int, code);
    QFETCH(QStringList, sizes);
    QFETCH(QStringList, units);
    QFETCH(QString, unit);
    TdmOptionsDb db;
    QVERIFY(openWith(db, extraSql));
    PickListModel sizeList, unitList;
    sizeList.setItems({{QStringLiteral("design item"), {}}});
    unitList.setItems({{QStringLiteral("design item"), {}}});
    // A starting text that no row expects, so a unit the call failed to write is caught even where
    // the lists stay unchanged.
    QString sUnit = QStringLiteral("before");
    db.ResetSizeAndUnit(code, &sizeList, sUnit, &unitList);
    QCOMPARE(texts(&sizeList), sizes);
    QCOMPARE(texts(&unitList), units);
    QCOMPARE(sUnit, unit);
    // The ticks are checked only where the lists were replaced; for unchanged lists the text
    // comparisons above are the whole check.
    if (sizes != QStringList{QStringLiteral("design item")}) {
        QCOMPARE(tickedRows(&sizeList), QList<int>{0});
        QCOMPARE(tickedRows(&unitList), QList<int>{0});
    }
}

void TestOptionsDb::closeEmptiesEveryList()
{
    // The fills below run on a closed module and must still work: lists made purely from table
    // rows come out empty, while regions and counties keep the "All" item that the fill adds
    // itself.
    m_db->CloseOptionsDb();
    PickListModel box(PickListModel::Kind::NotCheckable);
    PickListModel states, regions, counties, years, cats, sorts(PickListModel::Kind::Plain);
    m_db->FillFarmReportComboBox(&box);
    m_db->FillKornstatStateCheckList(&states);
    m_db->FillKornstatRegionCheckList(&states, &regions);
    m_db->FillKornstatCountyCheckList(&states, &regions, &counties);
    m_db->FillKornstatYearsCheckList(&years);
    m_db->FillKornstatFarmCatCheckList(103, &cats);
    m_db->FillKornstatSpecialSortList(1, &sorts);
    QCOMPARE(box.count() + states.count() + years.count() + cats.count() + sorts.count(), 0);
    QCOMPARE(texts(&regions), QStringList{QStringLiteral("All")}); // the lists' own item only
    QCOMPARE(texts(&counties), QStringList{QStringLiteral("All")});
    QCOMPARE(m_db->GetCropNameFromCode(125), QStringLiteral("Unavailable"));
}

// Every code a user can tick in the demo's lists is one the demo population
// holds, so a choice finds farms.
void TestOptionsDb::pickListsMatchThePopulation()
{
    DemoData::PopulationOptions options;
    // The population has to be large enough for every listed county, year and group to turn up at
    // least once, since one absent code fails the test.
    options.farmYears = 600;
    const QList<DemoData::FarmYear> farms = DemoData::generatePopulation(options);
    QSet<int> states, counties, years;
    QSet<QString> groups;
    for (const DemoData::FarmYear &f : farms) {
        states << f.stateCode;
        counties << f.countyCode;
        years << f.year;
        groups << f.organizationId;
    }
    const OptionsDb::Tables &t = m_db->tables();
    // Code 0 stands for all states and no farm carries it, so it is let through.
    for (const OptionsDb::StateRow &s : t.states)
        QVERIFY2(s.stateId == 0 || states.contains(s.stateId), qPrintable(s.stateName));
    for (const OptionsDb::CountyRow &c : t.countyNames)
        QVERIFY2(counties.contains(c.countyId), qPrintable(c.countyName));
    for (const OptionsDb::RegionRow &r : t.regionNames) {
        // Skipping empty parts matters for a row without counties: an empty string would otherwise
        // split into one empty part, read as county 0 and fail.
        for (const QString &c : r.countyIdList.split(u',', Qt::SkipEmptyParts))
            QVERIFY2(counties.contains(c.toInt()), qPrintable(r.regionName));
    }
    for (const OptionsDb::AssociationRow &a : t.associationNames)
        QVERIFY2(groups.contains(a.organizationId), qPrintable(a.associationName));
    // Starts at 1 because row 0 is "All", which does not convert to a year.
    for (size_t i = 1; i < t.years.size(); ++i)
        QVERIFY2(years.contains(t.years[i].subCategory.toInt()), qPrintable(t.years[i].subCategory));
    for (const OptionsDb::FarmReportRow &r : t.farmReports)
        QVERIFY(DemoData::findReport(DemoData::kEnterpriseFarm, r.reportId));
    // Livestock reports are looked up by the historic code in the third argument, with 0 as the
    // report code, whereas farm reports above are found by report code alone.
    for (const OptionsDb::LivestockRow &l : t.livestock)
        QVERIFY(DemoData::findReport(DemoData::kEnterpriseLivestock, 0, l.historicCode));
}

// The combo box in reportBox is a widget and needs a QApplication, which this macro creates when
// the test is built with Qt Widgets.
QTEST_MAIN(TestOptionsDb)
#include "tst_optionsdb.moc"
