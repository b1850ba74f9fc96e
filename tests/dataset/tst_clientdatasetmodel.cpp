/*
 * Checks a table model that shows a client dataset's current rows and fields. The tests change the
 * dataset through its own calls, such as append, post, delete, filter, index and range, then read
 * the model back to see that it followed. A signal spy on modelReset tells when the model
 * announced a change, and in three tests a QAbstractItemModelTester watches its consistency at the
 * same time. The remaining cases cover a model with no dataset, an inactive one, one destroyed
 * while attached, and a nested field.
 */
#include "ClientDataSet.h"
#include "ClientDataSetModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The tests address these fields by position: 0 is Name, 1 is Age, 2 is Joined.
FieldDefs peopleDefs()
{
    return {FieldDef(QStringLiteral("Name"), FieldType::String, 40),
            FieldDef(QStringLiteral("Age"), FieldType::Integer),
            FieldDef(QStringLiteral("Joined"), FieldType::Date)};
}

// Ann 30, Bob 20 (no date), Cid 40, in that order.
void fillPeople(ClientDataSet &ds)
{
    // The definitions must be set before createDataSet, and the record values below follow their
    // order. The close test calls this a second time on the same dataset and expects three rows,
    // not six.
    ds.setFieldDefs(peopleDefs());
    ds.createDataSet();
    ds.appendRecord({QStringLiteral("Ann"), 30, QDate(2020, 1, 2)});
    ds.appendRecord({QStringLiteral("Bob"), 20, QVariant()});
    ds.appendRecord({QStringLiteral("Cid"), 40, QDate(2021, 3, 4)});
}

// Reads column 0 through the model, not the dataset, so the list shows the order and the selection
// of rows a view would get.
QStringList names(const ClientDataSetModel &model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row, 0).data().toString();
    return out;
}

} // namespace

// The read-only table model over a client dataset.
class TestClientDataSetModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsColumnsAndHeaders();
    void readingLeavesTheCursorAlone();
    void followsTheDataSet();
    void followsFilterIndexAndRange();
    void inactiveMissingOrDestroyedDataSet();
    void nestedDataSetFieldShowsNothing();
};

void TestClientDataSetModel::rowsColumnsAndHeaders()
{
    ClientDataSet ds;
    fillPeople(ds);
    ClientDataSetModel model(&ds);
    QAbstractItemModelTester tester(&model);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.rowCount(model.index(0, 0)), 0); // a flat table
    for (int c = 0; c < 3; ++c)
        QCOMPARE(model.headerData(c, Qt::Horizontal).toString(), peopleDefs()[size_t(c)].name);
    // Sections run from 0 to 2, so 3 is one past the end in both directions.
    QVERIFY(!model.headerData(3, Qt::Horizontal).isValid());
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    // Row headers count from one: section 2 reads 3.
    QCOMPARE(model.headerData(2, Qt::Vertical).toInt(), 3);
    QVERIFY(!model.headerData(3, Qt::Vertical).isValid());

    QCOMPARE(names(model), (QStringList{"Ann", "Bob", "Cid"}));
    QCOMPARE(model.index(2, 1).data().toInt(), 40);
    QCOMPARE(model.index(0, 2).data(Qt::EditRole).toDate(), QDate(2020, 1, 2));
    QVERIFY(!model.index(1, 2).data().isValid()); // NULL
    QVERIFY(!model.index(0, 0).data(Qt::CheckStateRole).isValid());
    // An index outside the table is invalid, and its data is an invalid QVariant.
    QVERIFY(!model.index(3, 0).data().isValid());

    QCOMPARE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable, Qt::NoItemFlags);
    QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsSelectable);
    QVERIFY(!model.setData(model.index(0, 0), QStringLiteral("Zed")));
    // The lookup ignores case, so "age" finds "Age"; an unknown name gives -1.
    QCOMPARE(model.columnOf(QStringLiteral("age")), 1);
    QCOMPARE(model.columnOf(QStringLiteral("Height")), -1);
}

void TestClientDataSetModel::readingLeavesTheCursorAlone()
{
    ClientDataSet ds;
    fillPeople(ds);
    // The cursor stands on Bob while the model reads the rows after and before him.
    ds.setRecNo(2);
    ClientDataSetModel model(&ds);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QCOMPARE(model.index(2, 0).data().toString(), QStringLiteral("Cid"));
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Ann"));
    QCOMPARE(ds.recNo(), 2);
    // Scrolling the dataset is not a change of what the model shows.
    ds.last();
    ds.first();
    QCOMPARE(reset.size(), 0);
}

void TestClientDataSetModel::followsTheDataSet()
{
    ClientDataSet ds;
    fillPeople(ds);
    ClientDataSetModel model(&ds);
    QAbstractItemModelTester tester(&model);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    ds.appendRecord({QStringLiteral("Dee"), 50, QVariant()});
    QCOMPARE(names(model), (QStringList{"Ann", "Bob", "Cid", "Dee"}));
    ds.first();
    ds.edit();
    ds.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Amy"));
    ds.post();
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Amy"));
    // The cursor is still on the row just posted, so this removes Amy.
    ds.deleteRecord();
    QCOMPARE(names(model), (QStringList{"Bob", "Cid", "Dee"}));
    // One reset at least for the append, the post and the delete; more are allowed.
    QVERIFY(reset.size() >= 3);

    ds.close();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);
    fillPeople(ds);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 3);
}

void TestClientDataSetModel::followsFilterIndexAndRange()
{
    ClientDataSet ds;
    fillPeople(ds);
    ClientDataSetModel model(&ds);
    QAbstractItemModelTester tester(&model);

    ds.setIndexFieldNames(QStringLiteral("Age"));
    QCOMPARE(names(model), (QStringList{"Bob", "Ann", "Cid"}));
    // Value 1 is Age. The filter takes effect with setFiltered, and keeps 30 and 40 in index
    // order.
    ds.setFilter([](const RowRef &r) { return r.value(1).toInt() >= 30; });
    ds.setFiltered(true);
    QCOMPARE(names(model), (QStringList{"Ann", "Cid"}));
    ds.setFiltered(false);
    QCOMPARE(names(model), (QStringList{"Bob", "Ann", "Cid"}));
    // The range applies to the Age index: of 20, 30 and 40 only 30 lies between 25 and 35.
    ds.setRange({25}, {35});
    QCOMPARE(names(model), QStringList{"Ann"});
    ds.cancelRange();
    ds.setIndexFieldNames(QString());
    QCOMPARE(names(model), (QStringList{"Ann", "Bob", "Cid"}));
}

void TestClientDataSetModel::inactiveMissingOrDestroyedDataSet()
{
    ClientDataSetModel none;
    // Neither count can be negative, so a sum of 0 means both are 0.
    QCOMPARE(none.rowCount() + none.columnCount(), 0);
    QVERIFY(!none.headerData(0, Qt::Horizontal).isValid());
    QCOMPARE(none.columnOf(QStringLiteral("Name")), -1);

    ClientDataSet inactive;
    // Definitions alone do not make the dataset active, so the model shows no columns yet.
    inactive.setFieldDefs(peopleDefs());
    ClientDataSetModel model(&inactive);
    QCOMPARE(model.rowCount() + model.columnCount(), 0);
    fillPeople(inactive);
    QCOMPARE(model.rowCount(), 3);

    auto owned = std::make_unique<ClientDataSet>();
    fillPeople(*owned);
    model.setDataSet(owned.get());
    QCOMPARE(model.dataSet(), owned.get());
    // Created after setDataSet, so that it counts only the reset caused by the destruction.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    owned.reset();
    QCOMPARE(reset.size(), 1);
    QVERIFY(!model.dataSet());
    QCOMPARE(model.rowCount(), 0);
    // The dataset left behind no longer reaches the model.
    inactive.appendRecord({QStringLiteral("Eve"), 60, QVariant()});
    QCOMPARE(reset.size(), 1);
}

void TestClientDataSetModel::nestedDataSetFieldShowsNothing()
{
    // A nested field keeps its column and header, but its cell gives no value to display.
    FieldDef lines(QStringLiteral("Lines"), FieldType::DataSet);
    lines.children = {FieldDef(QStringLiteral("LineId"), FieldType::Integer)};
    ClientDataSet master;
    master.setFieldDefs({FieldDef(QStringLiteral("Id"), FieldType::Integer), lines});
    master.createDataSet();
    master.appendRecord({7});
    ClientDataSetModel model(&master);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Lines"));
    QCOMPARE(model.index(0, 0).data().toInt(), 7);
    QVERIFY(!model.index(0, 1).data().isValid());
}

QTEST_MAIN(TestClientDataSetModel)
#include "tst_clientdatasetmodel.moc"
