/*
 * Checks a flat list model whose rows carry a text, an optional typed record and a tick, above all
 * the rule that ties row 0, "All", to the other rows. Ticks change by two routes: setData acts
 * like a user's click, applies the rule and emits userTicked, while setTicked changes a single row
 * and leaves the rule to a later applyAllRule. Two further kinds of list are covered, one with
 * ticks but no rule and one without ticks that fills a combo box. Several tests attach Qt's model
 * tester before changing the model, so breaches of the model contract are reported along the way.
 */
#include "OptionsPickLists.h"
#include "PickListModel.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

namespace {

// A list of five with nothing ticked, or with the given rows ticked.
void fillFive(PickListModel &list, const QList<int> &ticked = {})
{
    list.setItems({{QStringLiteral("All"), {}},
                   {QStringLiteral("one"), {}},
                   {QStringLiteral("two"), {}},
                   {QStringLiteral("three"), {}},
                   {QStringLiteral("four"), {}}});
    // Ticks come after setItems because filling the list drops them. setTicked applies no rule, so
    // a test can also start from states that break it, such as "All" together with an item.
    for (const int row : ticked)
        list.setTicked(row, true);
}

// What a view does when the user clicks an item's check box.
bool click(PickListModel &list, int row)
{
    const QModelIndex index = list.index(row);
    const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // Sends the opposite of the present state, so clicking a row twice brings it back unless the
    // rule steps in. The result is false when the model refuses the change.
    return list.setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

} // namespace

// The pick lists behind the option windows' check lists and boxes.
class TestPickListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void allRule_data();
    void allRule();
    void listWithoutAllItemFollowsNoRule();
    void programTicksAreNotClicks();
    void roleDataAndFlags();
    void boxEntriesHaveNoTicks();
    void clearReleasesItemsAndTag();
};

void TestPickListModel::allRule_data()
{
    // Each data row gives the ticked rows at the start, the rows clicked in turn and the ticked
    // rows expected at the end.
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QList<int>>("after");
    QTest::newRow("an item unticks All") << QList<int>{0} << QList<int>{2} << QList<int>{2};
    QTest::newRow("items add up") << QList<int>{0} << QList<int>{2, 4} << QList<int>{2, 4};
    QTest::newRow("one of two off") << QList<int>{2, 4} << QList<int>{2} << QList<int>{4};
    // Unticking row 3 would leave nothing ticked, so the rule falls back to row 0.
    QTest::newRow("last item off ticks All") << QList<int>{3} << QList<int>{3} << QList<int>{0};
    QTest::newRow("All unticks the others") << QList<int>{1, 3} << QList<int>{0} << QList<int>{0};
    QTest::newRow("All alone stays ticked") << QList<int>{0} << QList<int>{0} << QList<int>{0};
    QTest::newRow("All off with items: items stay") << QList<int>{0, 2} << QList<int>{0} << QList<int>{2};
    // The first click ticks row 1 and the second unticks it; the list is then empty and "All"
    // comes on.
    QTest::newRow("nothing ticked, item off: All") << QList<int>{} << QList<int>{1, 1} << QList<int>{0};
    // Only ticking an item takes "All" off. Here row 1 goes off while 2 stays on, so neither side
    // of the rule acts and {0, 1, 2} becomes {0, 2}.
    QTest::newRow("both ticked, item clicked off")
        << QList<int>{0, 1, 2} << QList<int>{1} << QList<int>{0, 2};
}

void TestPickListModel::allRule()
{
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, clicks);
    QFETCH(QList<int>, after);
    PickListModel list;
    QAbstractItemModelTester tester(&list);
    fillFive(list, before);
    QSignalSpy clicked(&list, &PickListModel::userTicked);
    for (const int row : clicks)
        QVERIFY(click(list, row));
    QCOMPARE(list.tickedRows(), after);
    // One signal for each click, even when the rule changes further rows. It carries the clicked
    // row: in "last item off ticks All" that is 3, not 0.
    QCOMPARE(clicked.size(), clicks.size());
    QCOMPARE(clicked.last().first().toInt(), clicks.last());

    // The rule can be applied to changes made in code as well, to the same
    // effect as a click.
    PickListModel byCode;
    fillFive(byCode, before);
    for (const int row : clicks) {
        // The tick must change first, and the rule needs the row to know which side gives way.
        // From {1, 3}, toggling 0 gives {0, 1, 3}; told that row 0 changed, the rule clears 1 and
        // 3.
        byCode.setTicked(row, !byCode.isTicked(row));
        byCode.applyAllRule(row);
    }
    QCOMPARE(byCode.tickedRows(), after);
}

void TestPickListModel::listWithoutAllItemFollowsNoRule()
{
    // In this kind row 0 is an item like the others, although fillFive names it "All".
    PickListModel list(PickListModel::Kind::Plain);
    fillFive(list);
    QVERIFY(click(list, 2));
    QVERIFY(click(list, 0));
    QCOMPARE(list.tickedRows(), (QList<int>{0, 2}));
    QVERIFY(click(list, 0));
    QVERIFY(click(list, 2));
    QVERIFY(list.tickedRows().isEmpty()); // nothing ticked is a valid choice here
}

void TestPickListModel::programTicksAreNotClicks()
{
    PickListModel list;
    fillFive(list, {0});
    QSignalSpy clicked(&list, &PickListModel::userTicked);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    list.setTicked(3, true); // no rule: both stay
    QCOMPARE(list.tickedRows(), (QList<int>{0, 3}));
    // Three rows change here: 0 and 3 go off and 2 comes on, and each sends its own dataChanged.
    list.tickOnly(2);
    QCOMPARE(list.tickedRows(), QList<int>{2});
    list.untickAll();
    QCOMPARE(list.tickedCount(), 0);
    list.ensureSomethingTicked();
    QCOMPARE(list.tickedRows(), QList<int>{0});
    list.ensureSomethingTicked(); // already something: nothing changes
    QCOMPARE(list.tickedRows(), QList<int>{0});
    list.setTicked(9, true); // out of range: ignored
    list.setTicked(-1, true);
    QCOMPARE(list.tickedRows(), QList<int>{0});
    // None of the calls above may look like a user's choice to whoever listens to userTicked.
    QVERIFY(clicked.isEmpty());
    // Every change told the views: 3 on, 0 off, 2 on, 3 off, 2 off, 0 on.
    QCOMPARE(changed.size(), 6);
    // The third argument of dataChanged lists the changed roles; naming the check state alone
    // tells views that texts and records are untouched.
    QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{Qt::CheckStateRole});
    // A tick set to what it already is tells nobody.
    list.setTicked(0, true);
    QCOMPARE(changed.size(), 6);
}

void TestPickListModel::roleDataAndFlags()
{
    PickListModel list;
    QAbstractItemModelTester tester(&list);
    list.setItems({{QStringLiteral("All"), QVariant::fromValue(TStateChkLstRec{0, QStringLiteral("All")})},
                   {QStringLiteral("Iowa"), QVariant::fromValue(TStateChkLstRec{19, QStringLiteral("Iowa")})},
                   {QStringLiteral("2023"), {}}});
    list.setTicked(1, true);
    QCOMPARE(list.rowCount(), 3);
    QCOMPARE(list.rowCount(list.index(0)), 0); // a flat list
    const QModelIndex iowa = list.index(1);
    QCOMPARE(iowa.data(Qt::DisplayRole).toString(), QStringLiteral("Iowa"));
    QCOMPARE(iowa.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(list.index(0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(OptionsPickLists::recordFrom<TStateChkLstRec>(iowa.data(PickListModel::RecordRole))->iStateCode,
             19);
    QCOMPARE(list.recordAs<TStateChkLstRec>(1)->sStateName, QStringLiteral("Iowa"));
    QVERIFY(!list.recordAs<TCountyChkLstRec>(1)); // only as its own kind
    QVERIFY(!list.recordAs<TStateChkLstRec>(2));  // a row without a record
    QVERIFY(!list.recordAs<TStateChkLstRec>(3));  // no such row
    QVERIFY(!list.index(2).data(PickListModel::RecordRole).isValid());
    QCOMPARE(list.rowOf(QStringLiteral("2023")), 2);
    // -1 marks a text that is not in the list.
    QCOMPARE(list.rowOf(QStringLiteral("Ohio")), -1);
    QCOMPARE(list.flags(iowa), Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // Only the check state can be set; texts and records are the list's own.
    QVERIFY(!list.setData(iowa, QStringLiteral("Ohio"), Qt::EditRole));
    // With three rows, index(5) is an invalid index, which setData has to refuse.
    QVERIFY(!list.setData(list.index(5), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(list.text(1), QStringLiteral("Iowa"));
}

void TestPickListModel::boxEntriesHaveNoTicks()
{
    PickListModel entries(PickListModel::Kind::NotCheckable);
    entries.setItems(
        {{QStringLiteral("Financial Standards Measures"),
          QVariant::fromValue(TFarmReportCbxRec{2, QStringLiteral("Financial Standards Measures")})},
         {QStringLiteral("Balance Sheet"),
          QVariant::fromValue(TFarmReportCbxRec{3, QStringLiteral("Balance Sheet")})}});
    // An invalid value for this role is what keeps a view from drawing a check box; returning
    // "unchecked" would draw an empty one.
    QVERIFY(!entries.index(0).data(Qt::CheckStateRole).isValid());
    QVERIFY(!(entries.flags(entries.index(0)) & Qt::ItemIsUserCheckable));
    QVERIFY(!entries.setData(entries.index(0), Qt::Checked, Qt::CheckStateRole));

    QComboBox box;
    // setModel does not take ownership. The box is declared after the model and so is destroyed
    // before it.
    box.setModel(&entries);
    box.setCurrentIndex(1);
    QCOMPARE(box.currentText(), QStringLiteral("Balance Sheet"));
    QCOMPARE(OptionsPickLists::record<TFarmReportCbxRec>(&box, 1)->iReportHistoricCode, 3);
    // The two entries are rows 0 and 1, so row 2 yields no record.
    QVERIFY(!OptionsPickLists::record<TFarmReportCbxRec>(&box, 2));
}

void TestPickListModel::clearReleasesItemsAndTag()
{
    PickListModel list;
    QAbstractItemModelTester tester(&list);
    fillFive(list, {1});
    list.setTag(27);
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
    // Refilling keeps the tag (the county list decides about it) but no tick.
    fillFive(list);
    QCOMPARE(list.tag(), 27);
    QCOMPARE(list.tickedCount(), 0);
    list.clear();
    QCOMPARE(list.count(), 0);
    QCOMPARE(list.tag(), 0);
    // The spy was attached after the first fill, so it counts the second fill and the clear.
    QCOMPARE(reset.size(), 2);
    // Row 0 no longer exists; reading it gives an empty text and no tick instead of failing.
    QVERIFY(list.text(0).isEmpty());
    QVERIFY(!list.isTicked(0));
}

// A full widget application is needed because one test creates a combo box.
QTEST_MAIN(TestPickListModel)
#include "tst_picklistmodel.moc"
