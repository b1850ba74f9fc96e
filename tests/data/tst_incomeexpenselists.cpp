/*
 * Tests income and expense lists merged from two tables, the standard items and one farm's own
 * items. Apart from the save test, which opens the farm's items from a database file, the tests
 * fill both tables in memory with list(). They hand them to a TBaseIncomeList or TBaseExpenseList,
 * build the merged list with CreateBaseListFromComponent() and then question it by item code. A
 * third table from usedList() names the code and version a farm uses, which decides between the
 * standard and the farm row. Lookups move the cursor of the merged table and several checks read
 * the current row right after one, so their order counts.
 */
#include "BaseExpenseList.h"
#include "BaseIncomeList.h"
#include "ClientDataSet.h"
#include "DataProvider.h"
#include "DbConnection.h"
#include "TestFolders.h"
#include "TlProgramSettings.h"
#include "testsupport_dataenv.h"

#include <QtTest>

using DataTestSupport::execOn;
using DataTestSupport::readValue;

// Income and expense lists: the standard items merged with the farm's.
class TestIncomeExpenseLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs initTestCase() once, then the test slots in the order declared here, with
    // init() and cleanup() around each test function and around each row of a data-driven one. A
    // slot ending in _data supplies the rows for the slot of the same name.
    void initTestCase();
    void init();
    void cleanup();

    void mergedListAndLookups();
    void checkActiveDropsInactiveItems();
    void missingItem();
    void shortDescription_data();
    void shortDescription();
    void usedItemsMatchTheirVersion();
    void incomeCategories();
    void expenseCategories_data();
    void expenseCategories();
    void expenseDescriptions_data();
    void expenseDescriptions();
    void saveUsedItemsAppendsMissingStandardItems();
    void listing();

private:
    TestFolders m_dir;
    std::unique_ptr<DataTestSupport::Scopes> m_env;
};

namespace {

const QString kFarm = QStringLiteral("{FA12B000-0000-0000-0000-000000000001}");
// The 250 milliseconds matter: versions are compared to the millisecond, while the listing test
// expects 10:00:00.250 to be printed as 10:00:00.
const QDateTime kV1(QDate(2023, 1, 5), QTime(10, 0, 0, 250), Qt::UTC);
const QDateTime kV2(QDate(2024, 2, 6), QTime(11, 30), Qt::UTC);

const QStringList kExpenseFlags = {"FarmExpense",
                                   "PlanCropBud",
                                   "PlanFinishBud",
                                   "PlanBreedBud",
                                   "PlanLrbRoe",
                                   "PlanFloRoe",
                                   "AnWholeFarmCrop",
                                   "AnWholeFarmLvst",
                                   "AnWholeFarmMktCh",
                                   "AnWholeFarmRoe",
                                   "AnxCropDirect",
                                   "AnxCropAllocDirect",
                                   "AnxCropAllocOvhd",
                                   "AnxLvstDirect",
                                   "AnxLvstAllocDirect",
                                   "AnxLvstAllocOvhd",
                                   "AnxMktChDirect",
                                   "AnxMktChAllocDirect",
                                   "AnxMktChAllocOvhd",
                                   "APCrop",
                                   "APLvst",
                                   "APRelOp"};
const QStringList kIncomeFlags = {"FarmIncome", "UseInLrb", "UseInFlo", "UseInAn", "UseInAP"};

// The family's layout: key, HistoricCode, Farm_Guid, UserDateModified,
// ZephDateModified, then the columns copied by name.
FieldDefs listFields(const QString &key, const QStringList &flags)
{
    // The key has to stay the first column because the tests read and write it as field(0),
    // whether it is called Income_Guid or Expense_Guid. Its 38 characters hold a GUID in braces:
    // 32 hex digits, 4 dashes and 2 braces.
    FieldDefs defs{FieldDef(key, FieldType::Guid, 38),
                   FieldDef(QStringLiteral("HistoricCode"), FieldType::Integer),
                   FieldDef(QStringLiteral("Farm_Guid"), FieldType::Guid, 38),
                   FieldDef(QStringLiteral("UserDateModified"), FieldType::DateTime),
                   FieldDef(QStringLiteral("ZephDateModified"), FieldType::DateTime),
                   FieldDef(QStringLiteral("Description"), FieldType::String, 25),
                   FieldDef(QStringLiteral("ShortDesc"), FieldType::String, 12)};
    for (const char *order :
         {"BudDisplayOrder", "LrbDisplayOrder", "FloDisplayOrder", "APDisplayOrder", "AnDisplayOrder"})
        defs.push_back(FieldDef(QLatin1String(order), FieldType::Integer));
    for (const char *flag : {"Taxable", "ModifyName", "ModifyParams", "Active"})
        defs.push_back(FieldDef(QLatin1String(flag), FieldType::Boolean));
    for (const QString &flag : flags)
        defs.push_back(FieldDef(flag, FieldType::Boolean));
    return defs;
}

// One row for list(). The tests fill it by position, so a new member belongs at the end. {1000,
// "Crop sales", "Crops", kV1} is an active item with no other Boolean column set and 0 in its
// display orders.
struct Item
{
    int code;
    QString desc;
    QString shortDesc;
    QDateTime version;
    bool active = true;
    QStringList on = {}; // Boolean columns set
    int order = 0;       // every display order
};

// Builds an in-memory table and hands it to the caller, who must keep it alive as long as a list
// object that was given its raw pointer. With a farm key the rows carry it in Farm_Guid; without
// one that column stays null.
std::unique_ptr<ClientDataSet> list(const QString &key, const QStringList &flags, const QList<Item> &items,
                                    const QString &farm = QString())
{
    auto data = std::make_unique<ClientDataSet>();
    data->setFieldDefs(listFields(key, flags));
    data->createDataSet();
    int n = 0;
    for (const Item &item : items) {
        data->append();
        // The row number, padded to 12 decimal digits, ends the key, and farm rows start 500
        // higher: the first standard row ends in 000000000001, the first farm row in 000000000501.
        // The keys of the two tables stay apart while the standard table has at most 500 rows.
        data->field(0).setAsString(QStringLiteral("{00000000-0000-0000-0000-%1}")
                                       .arg(++n + (farm.isEmpty() ? 0 : 500), 12, 10, QLatin1Char('0')));
        data->fieldByName(QStringLiteral("HistoricCode")).setAsInteger(item.code);
        if (!farm.isEmpty())
            data->fieldByName(QStringLiteral("Farm_Guid")).setAsString(farm);
        data->fieldByName(QStringLiteral("UserDateModified")).setAsDateTime(item.version);
        data->fieldByName(QStringLiteral("Description")).setAsString(item.desc);
        data->fieldByName(QStringLiteral("ShortDesc")).setAsString(item.shortDesc);
        for (const char *order :
             {"BudDisplayOrder", "LrbDisplayOrder", "FloDisplayOrder", "APDisplayOrder", "AnDisplayOrder"})
            data->fieldByName(QLatin1String(order)).setAsInteger(item.order);
        data->fieldByName(QStringLiteral("Active")).setAsBoolean(item.active);
        // Columns that item.on doesn't name are left unset, not written as false; the lookups are
        // expected to read them as false.
        for (const QString &flag : item.on)
            data->fieldByName(flag).setAsBoolean(true);
        data->post();
    }
    // Folds the appended rows into the base data, so the table starts like one just loaded, with
    // no changes pending.
    data->mergeChangeLog();
    return data;
}

std::unique_ptr<ClientDataSet> usedList(const QList<std::pair<int, QDateTime>> &rows)
{
    auto used = std::make_unique<ClientDataSet>();
    used->setFieldDefs({FieldDef(QStringLiteral("HistoricCode"), FieldType::Integer),
                        FieldDef(QStringLiteral("UserDateModified"), FieldType::DateTime)});
    used->createDataSet();
    for (const auto &[code, version] : rows)
        used->appendRecord({code, version});
    return used;
}

} // namespace

void TestIncomeExpenseLists::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestIncomeExpenseLists::init()
{
    m_env = std::make_unique<DataTestSupport::Scopes>();
}

void TestIncomeExpenseLists::cleanup()
{
    // Ends this environment before the next init(), which would otherwise build its new one while
    // the old one still existed. Qt Test calls cleanup() after a failed check too.
    m_env.reset();
}

void TestIncomeExpenseLists::mergedListAndLookups()
{
    auto standard = list(QStringLiteral("Income_Guid"), kIncomeFlags,
                         {{1000, "Crop sales", "Crops", kV1, true, {"FarmIncome", "UseInLrb", "Taxable"}, 3},
                          {1100, "Livestock sales", "Lvst", kV1, true, {"UseInAP"}, 5}});
    auto farm = list(QStringLiteral("Income_Guid"), kIncomeFlags, {}, kFarm);
    TBaseIncomeList income(nullptr, kFarm, standard.get(), farm.get());
    income.CreateBaseListFromComponent(nullptr, true);
    QCOMPARE(income.cdsData()->recordCount(), 2);
    QCOMPARE(income.cdsData()->changeCount(), 0);
    // 1100 is asked for before 1000, against the order of the table, so a lookup that searched
    // just forward from the current row would fail on the second call.
    QCOMPARE(income.Description(1100), QStringLiteral("Livestock sales"));
    QCOMPARE(income.Description(1000), QStringLiteral("Crop sales"));
    QCOMPARE(income.BudDisplayOrder(1000), 3);
    QCOMPARE(income.AnDisplayOrder(1100), 5);
    QVERIFY(income.FarmIncome(1000));
    QVERIFY(income.UseInLrb(1000));
    QVERIFY(income.Taxable(1000));
    QVERIFY(!income.UseInAp(1000));
    QVERIFY(income.UseInAp(1100));
    QCOMPARE(income.UserDateModified(1100), kV1);
    // The standard rows lose any farm key; the key itself is kept.
    QVERIFY(income.ItemExists(1000));
    // Reads the current row, which ItemExists(1000) has just moved to item 1000; the lookup before
    // it had ended on 1100.
    QVERIFY(income.cdsData()->fieldByName(QStringLiteral("Farm_Guid")).isNull());
    QCOMPARE(income.cdsData()->field(0).asString(), QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
    QVERIFY(income.ItemIsInTilloraCds(1100));
    QCOMPARE(standard->fieldByName(QStringLiteral("HistoricCode")).asInteger(), 1100);
    QVERIFY(!income.ItemIsInTilloraCds(1200));
}

// The second argument of CreateBaseListFromComponent() decides about inactive rows: true drops
// them, false keeps them. Item 1300 is the row that makes the difference between a count of 1 and
// of 2.
void TestIncomeExpenseLists::checkActiveDropsInactiveItems()
{
    auto standard = list(QStringLiteral("Income_Guid"), kIncomeFlags,
                         {{1000, "Crop sales", "Crops", kV1}, {1300, "Old item", "Old", kV1, false}});
    auto farm = list(QStringLiteral("Income_Guid"), kIncomeFlags, {}, kFarm);
    TBaseIncomeList income(nullptr, kFarm, standard.get(), farm.get());
    income.CreateBaseListFromComponent(nullptr, true);
    QCOMPARE(income.cdsData()->recordCount(), 1);
    QVERIFY(!income.ItemExists(1300));
    // Building again replaces the earlier content: 2 rows are expected, not the 3 that adding to
    // the first result would give.
    income.CreateBaseListFromComponent(nullptr, false);
    QCOMPARE(income.cdsData()->recordCount(), 2);
    QCOMPARE(income.Description(1300), QStringLiteral("Old item"));
}

// A code that isn't in the list gives -1 for display orders, an empty text and false for flags.
// Item 6000 has every expense flag set and order 7, so a lookup that fell back on the current row
// would give itself away with true or 7.
void TestIncomeExpenseLists::missingItem()
{
    auto standard = list(QStringLiteral("Expense_Guid"), kExpenseFlags,
                         {{6000, "Fuel", "Fuel", kV1, true, kExpenseFlags, 7}});
    auto farm = list(QStringLiteral("Expense_Guid"), kExpenseFlags, {}, kFarm);
    TBaseExpenseList expense(nullptr, kFarm, standard.get(), farm.get());
    TTlProgramSettings settings(CommandLine({QStringLiteral("/opt/tillora/myKornstat")}));
    // Gives the list a zone for the current time. The value expected at the end is Chicago wall
    // time under a UTC label. QDateTime compares instants, so 03:00 UTC differs from 08:00 UTC,
    // and a result that was merely converted to the Chicago zone would not be equal.
    settings.SetTimeZoneDescription(QStringLiteral("America/Chicago"));
    expense.setSettings(&settings);
    expense.CreateBaseListFromComponent(nullptr, true);
    QCOMPARE(expense.BudDisplayOrder(6000), 7);
    for (int order : {expense.BudDisplayOrder(42), expense.LrbDisplayOrder(42), expense.FloDisplayOrder(42),
                      expense.ApDisplayOrder(42), expense.AnDisplayOrder(42)})
        QCOMPARE(order, -1);
    QCOMPARE(expense.Description(42), QString());
    // 40 instead of 42, because shortDescription() expects a line prefix for a code ending in 1 or
    // 2 even when there is no item, and the text would then not be empty.
    QCOMPARE(expense.ShortDesc(40), QString());
    const QList<bool> flags = {expense.Taxable(42),
                               expense.ModifyName(42),
                               expense.ModifyParams(42),
                               expense.FarmExpense(42),
                               expense.PlanCropBud(42),
                               expense.PlanFinishBud(42),
                               expense.PlanBreedBud(42),
                               expense.PlanLrbRoe(42),
                               expense.PlanFloRoe(42),
                               expense.AnWholeFarmCrop(42),
                               expense.AnWholeFarmLvst(42),
                               expense.AnWholeFarmMktCh(42),
                               expense.AnWholeFarmRoe(42),
                               expense.AnxCropDirect(42),
                               expense.AnxCropAllocDirect(42),
                               expense.AnxCropAllocOvhd(42),
                               expense.AnxLvstDirect(42),
                               expense.AnxLvstAllocDirect(42),
                               expense.AnxLvstAllocOvhd(42),
                               expense.AnxMktChDirect(42),
                               expense.AnxMktChAllocDirect(42),
                               expense.AnxMktChAllocOvhd(42),
                               expense.ApCrop(42),
                               expense.ApLvst(42),
                               expense.ApRelOp(42)};
    QCOMPARE(flags, QList<bool>(flags.size(), false));
    // The same flags of an item that has them all.
    QVERIFY(expense.ApRelOp(6000) && expense.AnxMktChAllocOvhd(6000) && expense.PlanBreedBud(6000));
    // An unknown item's version is now in the settings' zone: 08:00 UTC is 03:00 in Chicago in June.
    QCOMPARE(expense.UserDateModified(42), QDateTime(QDate(2024, 6, 1), QTime(3, 0), Qt::UTC));
}

// The last digit of the code picks the line: 1 puts "C. " in front, 2 puts "L. ", and the text
// comes from the code ending in 0. So 1231 is looked up as 1230 and gives "C. Hay", while 1235
// also finds 1230 but gets no prefix. 1241 leads to 1240, which doesn't exist, and the bare prefix
// remains.
void TestIncomeExpenseLists::shortDescription_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << 1230 << "Hay";
    QTest::newRow("crop line") << 1231 << "C. Hay";
    QTest::newRow("livestock line") << 1232 << "L. Hay";
    QTest::newRow("other digit") << 1235 << "Hay";
    QTest::newRow("no item") << 1241 << "C. ";
}

void TestIncomeExpenseLists::shortDescription()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    auto standard = list(QStringLiteral("Income_Guid"), kIncomeFlags, {{1230, "Hay sales", "Hay", kV1}});
    auto farm = list(QStringLiteral("Income_Guid"), kIncomeFlags, {}, kFarm);
    TBaseIncomeList income(nullptr, kFarm, standard.get(), farm.get());
    income.CreateBaseListFromComponent(nullptr, true);
    QCOMPARE(income.ShortDesc(code), text);
}

// Each used row shows another outcome. 1000 matches the farm's version, which replaces the
// standard row; 1100 matches the standard version, which stays; 1500 is added from the farm; 1600
// is in neither table and is passed over. Four used rows therefore give a list of 3.
void TestIncomeExpenseLists::usedItemsMatchTheirVersion()
{
    auto standard = list(QStringLiteral("Income_Guid"), kIncomeFlags,
                         {{1000, "Crop sales", "Crops", kV1}, {1100, "Livestock sales", "Lvst", kV1}});
    // The farm changed both items; it uses 1000 in its own version and 1100
    // in a version it no longer holds. 1500 is its own item.
    const QDateTime v1PlusMs = kV1.addMSecs(1);
    auto farm = list(QStringLiteral("Income_Guid"), kIncomeFlags,
                     {{1000, "Our crop sales", "OurCrops", kV2, true, {"UseInFlo"}},
                      {1100, "Our livestock", "OurLvst", v1PlusMs},
                      {1500, "Custom work", "Custom", kV2}},
                     kFarm);
    auto used = usedList({{1000, kV2}, {1100, kV1}, {1500, kV2}, {1600, kV2}});
    TBaseIncomeList income(nullptr, kFarm, standard.get(), farm.get());
    income.CreateBaseListFromComponent(used.get(), true);
    QCOMPARE(income.cdsData()->recordCount(), 3);
    QCOMPARE(income.Description(1000), QStringLiteral("Our crop sales"));
    QVERIFY(income.UseInFlo(1000));
    QCOMPARE(income.UserDateModified(1000), kV2);
    // The cursor is still on item 1000 from the lookup above. A filled Farm_Guid tells the farm's
    // row from a standard one, where the column is null.
    QCOMPARE(income.cdsData()->fieldByName(QStringLiteral("Farm_Guid")).asString(), kFarm);
    // One millisecond apart is another version: the standard item stays.
    QCOMPARE(income.Description(1100), QStringLiteral("Livestock sales"));
    QCOMPARE(income.Description(1500), QStringLiteral("Custom work"));
    QVERIFY(income.ItemIsInFarmerCds(1100, v1PlusMs));
    QVERIFY(!income.ItemIsInFarmerCds(1100, kV1));
    QVERIFY(!income.ItemExists(1600));
}

void TestIncomeExpenseLists::incomeCategories()
{
    auto standard = list(QStringLiteral("Income_Guid"), kIncomeFlags,
                         {{1000, "A", "A", kV1, true, {"UseInLrb"}},
                          {1100, "B", "B", kV1, true, {"UseInFlo", "UseInAn"}},
                          {1200, "C", "C", kV1, true, {"UseInAP"}},
                          {1300, "D", "D", kV1}});
    auto farm = list(QStringLiteral("Income_Guid"), kIncomeFlags, {}, kFarm);
    TBaseIncomeList income(nullptr, kFarm, standard.get(), farm.get());
    income.CreateBaseListFromComponent(nullptr, true);
    // Collects the codes of one category by walking the merged table, because
    // CurrRecIsInCategory() judges the row under the cursor. A lookup by code inside this loop
    // would move that cursor and upset the walk.
    const auto members = [&income](TIncomeType type) {
        QList<int> codes;
        ClientDataSet *data = income.cdsData();
        for (data->first(); !data->eof(); data->next())
            if (income.CurrRecIsInCategory(type))
                codes << data->fieldByName(QStringLiteral("HistoricCode")).asInteger();
        return codes;
    };
    QCOMPARE(members(itAll), QList<int>({1000, 1100, 1200, 1300}));
    QCOMPARE(members(itLRB), QList<int>({1000}));
    QCOMPARE(members(itFLO), QList<int>({1100}));
    QCOMPARE(members(itAN), QList<int>({1100}));
    QCOMPARE(members(itAP), QList<int>({1200}));
}

void TestIncomeExpenseLists::expenseCategories_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QStringList>("on");
    QTest::addColumn<bool>("member");
    QTest::newRow("all") << int(etAll) << QStringList() << true;
    QTest::newRow("crop budget") << int(etCropBud) << QStringList{"PlanCropBud"} << true;
    // Breeding reads the finishing flag and finishing the breeding one.
    QTest::newRow("breeding reads finishing") << int(etBrdLvstBud) << QStringList{"PlanFinishBud"} << true;
    QTest::newRow("breeding ignores breeding") << int(etBrdLvstBud) << QStringList{"PlanBreedBud"} << false;
    QTest::newRow("finishing reads breeding") << int(etFinLvstBud) << QStringList{"PlanBreedBud"} << true;
    QTest::newRow("LRB") << int(etLRB) << QStringList{"PlanLrbRoe"} << true;
    QTest::newRow("FLO") << int(etFLO) << QStringList{"PlanFloRoe"} << true;
    QTest::newRow("whole farm crop") << int(etANWFCrop) << QStringList{"AnWholeFarmCrop"} << true;
    QTest::newRow("whole farm lvst") << int(etANWFLvst) << QStringList{"AnWholeFarmLvst"} << true;
    QTest::newRow("whole farm mkt") << int(etANWFMktCh) << QStringList{"AnWholeFarmMktCh"} << true;
    QTest::newRow("whole farm op") << int(etANWFOp) << QStringList{"AnWholeFarmRoe"} << true;
    // This category has two conditions, AnWholeFarmRoe set and FarmExpense not set. For etANWFOp
    // above the first is enough, so one item can belong to both.
    QTest::newRow("non-farm other") << int(etANWFNfOthExp) << QStringList{"AnWholeFarmRoe"} << true;
    QTest::newRow("non-farm other, farm expense")
        << int(etANWFNfOthExp) << QStringList{"AnWholeFarmRoe", "FarmExpense"} << false;
    // The order must follow the nine enumerators starting at etANDirCrop, since the loop reaches
    // them by adding its index.
    const char *const enterprise[] = {"AnxCropDirect",  "AnxCropAllocDirect",  "AnxCropAllocOvhd",
                                      "AnxLvstDirect",  "AnxLvstAllocDirect",  "AnxLvstAllocOvhd",
                                      "AnxMktChDirect", "AnxMktChAllocDirect", "AnxMktChAllocOvhd"};
    for (int i = 0; i < 9; ++i) {
        QTest::addRow("%s", enterprise[i]) << int(etANDirCrop) + i << QStringList{enterprise[i]} << true;
        // Tries the same flag on the next category, where it must not count. The remainder wraps
        // round at the end: for i = 8 the category is etANDirCrop + 0.
        QTest::addRow("%s only", enterprise[i])
            << int(etANDirCrop) + (i + 1) % 9 << QStringList{enterprise[i]} << false;
    }
    QTest::newRow("AP crop") << int(etApCrop) << QStringList{"APCrop"} << true;
    QTest::newRow("AP lvst") << int(etApLvst) << QStringList{"APLvst"} << true;
    QTest::newRow("AP rel op") << int(etApRelOp) << QStringList{"APRelOp"} << true;
    QTest::newRow("AP rel op unset") << int(etApRelOp) << QStringList{"APCrop", "APLvst"} << false;
}

void TestIncomeExpenseLists::expenseCategories()
{
    QFETCH(int, category);
    QFETCH(QStringList, on);
    QFETCH(bool, member);
    auto standard =
        list(QStringLiteral("Expense_Guid"), kExpenseFlags, {{6000, "Fuel", "Fuel", kV1, true, on}});
    auto farm = list(QStringLiteral("Expense_Guid"), kExpenseFlags, {}, kFarm);
    TBaseExpenseList expense(nullptr, kFarm, standard.get(), farm.get());
    expense.CreateBaseListFromComponent(nullptr, true);
    // This also puts the cursor on item 6000, the row that CurrRecIsInCategory() judges next.
    QVERIFY(expense.ItemExists(6000));
    QCOMPARE(expense.CurrRecIsInCategory(TExpenseType(category)), member);
}

// Add code 1 asks for the crop line, 2 for livestock and 3 for the market channel. The prefix
// appears when the item has a flag beyond the line asked for, among those the module looks at: in
// module 100000 a crop line with AnWholeFarmRoe reads "Crop Fuel", with AnWholeFarmCrop alone just
// "Fuel".
void TestIncomeExpenseLists::expenseDescriptions_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("addCode");
    QTest::addColumn<QStringList>("on");
    QTest::addColumn<QString>("text");
    QTest::newRow("100000 crop") << 100000 << 1 << QStringList{"AnWholeFarmRoe"} << "Crop Fuel";
    QTest::newRow("100000 crop, crop only") << 100000 << 1 << QStringList{"AnWholeFarmCrop"} << "Fuel";
    QTest::newRow("100000 lvst") << 100000 << 2 << QStringList{"AnWholeFarmCrop"} << "Livestock Fuel";
    QTest::newRow("100000 mkt never")
        << 100000 << 3 << QStringList{"AnWholeFarmCrop", "AnWholeFarmRoe"} << "Fuel";
    QTest::newRow("300000 crop") << 300000 << 1 << QStringList{"PlanBreedBud"} << "Crop Fuel";
    QTest::newRow("300000 lvst") << 300000 << 2 << QStringList{"PlanLrbRoe"} << "Livestock Fuel";
    // The modules look at different flags. For livestock, PlanLrbRoe adds the prefix in module
    // 300000 but not in 500000; PlanFloRoe does nothing here, yet counts for the crop line of
    // 500000.
    QTest::newRow("300000 lvst, flo") << 300000 << 2 << QStringList{"PlanFloRoe"} << "Fuel";
    QTest::newRow("400000 crop") << 400000 << 1 << QStringList{"APLvst"} << "Crop Fuel";
    QTest::newRow("400000 lvst") << 400000 << 2 << QStringList{"APRelOp"} << "Livestock Fuel";
    QTest::newRow("500000 crop") << 500000 << 1 << QStringList{"PlanFloRoe"} << "Crop Fuel";
    QTest::newRow("500000 lvst, lrb") << 500000 << 2 << QStringList{"PlanLrbRoe"} << "Fuel";
    QTest::newRow("600000 crop") << 600000 << 1 << QStringList{"AnWholeFarmMktCh"} << "Crop Fuel";
    QTest::newRow("600000 lvst") << 600000 << 2 << QStringList{"AnWholeFarmMktCh"} << "Livestock Fuel";
    QTest::newRow("600000 mkt") << 600000 << 3 << QStringList{"AnWholeFarmLvst"} << "Mkt channel Fuel";
    QTest::newRow("600000 mkt, own flag") << 600000 << 3 << QStringList{"AnWholeFarmMktCh"} << "Fuel";
    QTest::newRow("other module") << 200000 << 1 << QStringList{"AnWholeFarmRoe"} << "Fuel";
    QTest::newRow("other add code") << 100000 << 4 << QStringList{"AnWholeFarmRoe"} << "Fuel";
}

void TestIncomeExpenseLists::expenseDescriptions()
{
    QFETCH(int, module);
    QFETCH(int, addCode);
    QFETCH(QStringList, on);
    QFETCH(QString, text);
    auto standard =
        list(QStringLiteral("Expense_Guid"), kExpenseFlags, {{6000, "Fuel", "Fuel", kV1, true, on}});
    auto farm = list(QStringLiteral("Expense_Guid"), kExpenseFlags, {}, kFarm);
    TBaseExpenseList expense(nullptr, kFarm, standard.get(), farm.get());
    expense.CreateBaseListFromComponent(nullptr, true);
    QCOMPARE(expense.Description(6000, addCode, module), text);
    QCOMPARE(expense.Description(6999, addCode, module), QString());
}

void TestIncomeExpenseLists::saveUsedItemsAppendsMissingStandardItems()
{
    const QString file = m_dir.filePath(QStringLiteral("farm.TLD"));
    QStringList columns;
    for (const FieldDef &def : listFields(QStringLiteral("Income_Guid"), kIncomeFlags)) {
        const QString type = def.type == FieldType::Guid       ? QStringLiteral("GUID")
                             : def.type == FieldType::Integer  ? QStringLiteral("INTEGER")
                             : def.type == FieldType::DateTime ? QStringLiteral("DATETIME")
                             : def.type == FieldType::Boolean  ? QStringLiteral("BIT")
                                                               : QStringLiteral("VARCHAR(25)");
        // The list is still empty while the first column's text is put together, so the key column
        // alone becomes the primary key.
        columns << def.name + QLatin1Char(' ') + type +
                       (columns.isEmpty() ? QStringLiteral(" PRIMARY KEY") : QString());
    }
    // The stored time has to equal kV1 to the millisecond. Otherwise item 1000 would count as
    // another version and be added a second time.
    QVERIFY(execOn(
        file, {QStringLiteral("CREATE TABLE Income (%1)").arg(columns.join(QStringLiteral(", "))),
               QStringLiteral("INSERT INTO Income (Income_Guid, HistoricCode, Farm_Guid, UserDateModified, "
                              "Description) VALUES ('{00000000-0000-0000-0000-000000000501}', 1000, '%1', "
                              "'2023-01-05T10:00:00.250', 'Crop sales')")
                   .arg(kFarm)}));
    auto connection = std::make_shared<DbConnection>();
    QVERIFY(connection->openFile(file));
    ClientDataSet farm;
    farm.setProvider(std::make_shared<DataProvider>(connection, QStringLiteral("select * from Income"),
                                                    QStringLiteral("Income")));
    farm.open();
    QCOMPARE(farm.recordCount(), 1);

    auto standard = list(QStringLiteral("Income_Guid"), kIncomeFlags,
                         {{1000, "Crop sales", "Crops", kV1},
                          {1100, "Livestock sales", "Lvst", kV2, true, {"UseInLrb", "Taxable"}, 4},
                          {1200, "Unused", "Unused", kV1}});
    TBaseIncomeList income(nullptr, kFarm, standard.get(), &farm);
    // 1100 is used in its standard version and missing from the farm's table, so it has to be
    // written. 1200 is a standard item too, but not used, and must stay out of the file.
    auto used = usedList({{1000, kV1}, {1100, kV2}});
    income.CreateBaseListFromComponent(used.get(), true);
    QVERIFY(income.SaveUsedItems(used.get()));
    // Closed before the checks, so that readValue(), which works from the file's path, sees what
    // really reached the file.
    connection->close();
    // 1000 was there in the standard version already; only 1100 is added.
    QCOMPARE(readValue(file, QStringLiteral("SELECT COUNT(*) FROM Income")).toInt(), 2);
    const QString where = QStringLiteral(" FROM Income WHERE HistoricCode = 1100");
    const QString key = readValue(file, QStringLiteral("SELECT Income_Guid") + where).toString();
    QCOMPARE(key.size(), 38);
    QVERIFY(key != standard->field(0).asString());
    QCOMPARE(readValue(file, QStringLiteral("SELECT Farm_Guid") + where).toString(), kFarm);
    // In SQL a null anywhere in a chain of || makes the whole result null, so this one comparison
    // also shows that all three columns were filled.
    QCOMPARE(
        readValue(file,
                  QStringLiteral("SELECT Description || '/' || ShortDesc || '/' || BudDisplayOrder") + where)
            .toString(),
        QStringLiteral("Livestock sales/Lvst/4"));
    QCOMPARE(readValue(file, QStringLiteral("SELECT UseInLrb + Taxable") + where).toInt(), 2);
    QCOMPARE(readValue(file, QStringLiteral("SELECT UserDateModified") + where).toDateTime().date(),
             kV2.date());
    // Nothing used: nothing to do.
    auto none = usedList({});
    // The connection is already closed here, so the true result for an empty used list can't
    // depend on a write.
    QVERIFY(income.SaveUsedItems(none.get()));
}

// Fixes the layout of the listing: an empty line, the title after three stars, a line not checked
// here, the heading, a rule as long as the heading, then a line for the item. One item therefore
// gives 6 lines.
void TestIncomeExpenseLists::listing()
{
    auto standard = list(QStringLiteral("Expense_Guid"), kExpenseFlags,
                         {{6000, "Fuel and oil", "Fuel", kV1, true, {"FarmExpense"}, 12}});
    auto farm = list(QStringLiteral("Expense_Guid"), kExpenseFlags, {}, kFarm);
    TBaseExpenseList expense(nullptr, kFarm, standard.get(), farm.get());
    expense.CreateBaseListFromComponent(nullptr, true);
    const QStringList lines = expense.listingLines(QStringLiteral("after load"));
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[0], QString());
    QCOMPARE(lines[1], QStringLiteral("*** after load"));
    QVERIFY(lines[3].startsWith(
        QStringLiteral("Index HCode UserDateModified     BudDO LrbDO FloDO ApDO  AnDO  Desc")));
    QVERIFY(lines[3].endsWith(QStringLiteral("XLvAO Show")));
    QCOMPARE(lines[4], QString(lines[3].size(), QLatin1Char('-')));
    QVERIFY2(lines[5].startsWith(QStringLiteral("    1  6000 2023-01-05 10:00:00    ")),
             qPrintable(lines[5]));
    // The order 12 appears once for each of the five display orders. FarmExpense and Active are
    // the two Booleans set on this item, so they account for the True that opens the flags and the
    // one that ends the line.
    QVERIFY(lines[5].contains(
        QStringLiteral("   12    12    12    12    12 Fuel and oil              Fuel         True  False")));
    QVERIFY(lines[5].endsWith(QStringLiteral("True")));
    expense.WalkTheList(QStringLiteral("debug")); // to the debug channel only
}

QTEST_GUILESS_MAIN(TestIncomeExpenseLists)
#include "tst_incomeexpenselists.moc"
