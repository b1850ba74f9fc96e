#include "DemoPopulation.h"
#include "DemoReportLines.h"
#include "DemoSeed.h"
#include "KornstatStore.h"
#include "SqliteDb.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// The service keeps its population in memory: read once, and read again
// only when the stored population was replaced, also by another process.
class TestKornstatPopulation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keptUntilReplacedElsewhere();
    void livestockAttributesAreKept();
};

void TestKornstatPopulation::keptUntilReplacedElsewhere()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    KornstatStore::Options options;
    options.fileName = dir.filePath(QStringLiteral("kornstat.db"));
    KornstatStore service(options);
    KornstatStore other(options); // as --init-demo or an import in another process
    QString error;
    QVERIFY2(service.open(&error), qPrintable(error));
    QVERIFY2(other.open(&error), qPrintable(error));

    DemoData::PopulationOptions demo;
    demo.farmYears = 200;
    QVERIFY2(DemoSeed::initDemo(other, demo, &error), qPrintable(error));
    const auto first = service.population(&error);
    QVERIFY2(first, qPrintable(error));
    const size_t firstSize = first->farmYears().size();
    QVERIFY(firstSize >= 200);
    // Unchanged: the very same copy, not a new read.
    QCOMPARE(service.population(&error).get(), first.get());

    demo.farmYears = 350;
    QVERIFY2(DemoSeed::initDemo(other, demo, &error), qPrintable(error));
    const auto second = service.population(&error);
    QVERIFY2(second, qPrintable(error));
    QVERIFY(second.get() != first.get());
    QCOMPARE(second->farmYears().size(), firstSize + 150);
    QCOMPARE(service.population(&error).get(), second.get());
    // The copy a report still holds stays whole.
    QCOMPARE(first->farmYears().size(), firstSize);

    // A replacement through the service's own store is seen too.
    demo.farmYears = 220;
    QVERIFY2(DemoSeed::initDemo(service, demo, &error), qPrintable(error));
    QCOMPARE(service.population(&error)->farmYears().size(), firstSize + 20);
}

// The livestock attributes the requests filter on travel through the store,
// also into a store written before they were kept.
void TestKornstatPopulation::livestockAttributesAreKept()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    KornstatStore::Options options;
    options.fileName = dir.filePath(QStringLiteral("kornstat.db"));
    QString error;
    {
        Sqlite::Database older;
        QVERIFY2(older.open(options.fileName, Sqlite::Database::Mode::ReadWrite, &error), qPrintable(error));
        QVERIFY2(older.exec(
                     QStringLiteral("CREATE TABLE SvcEnterprises (EnterpriseId INTEGER PRIMARY KEY, "
                                    "FarmYearId INTEGER NOT NULL, Enterprise INTEGER NOT NULL, HistoricCode "
                                    "INTEGER NOT NULL, IsOrganic INTEGER NOT NULL DEFAULT 0, SpecialSorts "
                                    "TEXT)"),
                     &error),
                 qPrintable(error));
    }
    KornstatStore store(options);
    QVERIFY2(store.open(&error), qPrintable(error));
    QVERIFY2(store.open(&error), qPrintable(error)); // a second open finds the columns there
    DemoData::PopulationOptions demo;
    demo.farmYears = 300;
    const QList<DemoData::FarmYear> generated = DemoData::generatePopulation(demo);
    QVERIFY2(DemoSeed::initDemo(store, demo, &error), qPrintable(error));
    const auto pop = store.population(&error);
    QVERIFY2(pop, qPrintable(error));
    qsizetype row = 0, livestock = 0;
    QSet<int> contracts, sizes;
    for (const DemoData::FarmYear &fy : generated) {
        for (const DemoData::EnterpriseRecord &e : fy.enterprises) {
            const Population::EnterpriseRow &r = pop->enterprises()[size_t(row++)];
            QCOMPARE(r.historicCode, e.historicCode);
            QCOMPARE(r.contractCode, e.contractCode);
            QCOMPARE(r.genderType, e.genderType);
            QCOMPARE(r.shared, e.shared);
            QCOMPARE(r.sizeGroup, e.sizeGroup);
            QCOMPARE(r.weightPerHead, e.weightPerHead);
            if (e.enterprise == DemoData::kEnterpriseLivestock) {
                ++livestock;
                QVERIFY(r.weightPerHead > 0);
                contracts.insert(r.contractCode);
                sizes.insert(r.sizeGroup);
            }
        }
    }
    QCOMPARE(size_t(row), pop->enterprises().size());
    QVERIFY(livestock > 20);
    QCOMPARE(contracts, (QSet<int>{0, 1, 2}));
    QVERIFY(sizes.size() >= 3);
}

QTEST_GUILESS_MAIN(TestKornstatPopulation)
#include "tst_kornstatpopulation.moc"
