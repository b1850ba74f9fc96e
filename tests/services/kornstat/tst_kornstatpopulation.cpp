#include "DemoPopulation.h"
#include "DemoSeed.h"
#include "KornstatStore.h"

#include <QTemporaryDir>
#include <QTest>

// The service keeps its population in memory: read once, and read again
// only when the stored population was replaced, also by another process.
class TestKornstatPopulation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keptUntilReplacedElsewhere();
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

QTEST_GUILESS_MAIN(TestKornstatPopulation)
#include "tst_kornstatpopulation.moc"
