/*
 * Reads the command line, opens the SQLite store and hands it to an HTTP service that runs until a
 * stop signal. Options are checked before the store is touched, except the two demo ones, which
 * are read once it is open and the demo data is asked for. Bad options leave through fail() with
 * its default exit code, while store and seeding failures pass 1. The store is filled before the
 * service is built on it, so requests meet a finished population.
 */
#include "DemoPopulation.h"
#include "DemoSeed.h"
#include "KornstatService.h"
#include "KornstatStore.h"
#include "ServiceMain.h"

#include <QCommandLineParser>
#include <QCoreApplication>

using ServiceMain::fail;

// kornstat-service: stores the benchmark program's requests, computes their
// result lines on the report trigger and serves both until SIGTERM (or SIGINT).
int main(int argc, char *argv[])
{
    // Declared first and so destroyed last: it outlives the application, the store and the
    // service, and is still there for serveUntilStopped.
    const ServiceMain::StopSignals stopSignals;

    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    ServiceMain::describe(parser, QStringLiteral("kornstat-service"),
                          QStringLiteral("Benchmark service: request rows, report trigger, result lines."));
    const QCommandLineOption db(QStringLiteral("db"), QStringLiteral("SQLite database of the service."),
                                QStringLiteral("file"));
    const QCommandLineOption initDemo(
        QStringLiteral("init-demo"),
        QStringLiteral("Replace the population and report lines with the demo's."));
    const QCommandLineOption demoFarmYears(QStringLiteral("demo-farm-years"),
                                           QStringLiteral("Size of the demo population (2000)."),
                                           QStringLiteral("n"), QStringLiteral("2000"));
    const QCommandLineOption demoSeed(QStringLiteral("demo-seed"),
                                      QStringLiteral("Seed of the demo population."), QStringLiteral("seed"),
                                      QStringLiteral("20240611"));
    const ServiceMain::ListenOptions listen;
    const QCommandLineOption minGroup(QStringLiteral("min-group"),
                                      QStringLiteral("Smallest group that gets a report (10)."),
                                      QStringLiteral("n"), QStringLiteral("10"));
    const QCommandLineOption maxBody(QStringLiteral("max-body-bytes"),
                                     QStringLiteral("Largest request body accepted (4194304)."),
                                     QStringLiteral("bytes"), QStringLiteral("4194304"));
    parser.addOptions({db, initDemo, demoFarmYears, demoSeed, minGroup, maxBody});
    listen.addTo(parser);
    parser.process(app);

    if (parser.value(db).isEmpty())
        return fail(QStringLiteral("--db is required"));
    // Shared by the numeric conversions below. Each one overwrites it, so it has to be tested
    // before the next conversion runs.
    bool ok = false;
    KornstatStore::Options storeOptions;
    storeOptions.fileName = parser.value(db);
    storeOptions.minGroup = parser.value(minGroup).toInt(&ok);
    if (!ok || storeOptions.minGroup < 1)
        return fail(QStringLiteral("invalid --min-group"));
    KornstatService::Options serviceOptions;
    QString error;
    if (!listen.read(parser, &serviceOptions, &error))
        return fail(error);
    // The default of 4194304 is 4 MiB. A value of 1023 is refused and 1024 is accepted.
    serviceOptions.maxBodyBytes = parser.value(maxBody).toLongLong(&ok);
    if (!ok || serviceOptions.maxBodyBytes < 1024)
        return fail(QStringLiteral("invalid --max-body-bytes"));

    KornstatStore store(storeOptions);
    if (!store.open(&error))
        return fail(error, 1);
    // Without --init-demo the demo options are not looked at, so a malformed --demo-seed passes
    // unnoticed. With it, 0 farm years is accepted and a negative number is not.
    if (parser.isSet(initDemo)) {
        DemoData::PopulationOptions demo;
        demo.farmYears = parser.value(demoFarmYears).toInt(&ok);
        if (!ok || demo.farmYears < 0)
            return fail(QStringLiteral("invalid --demo-farm-years"));
        demo.seed = parser.value(demoSeed).toULongLong(&ok);
        if (!ok)
            return fail(QStringLiteral("invalid --demo-seed"));
        if (!DemoSeed::initDemo(store, demo, &error))
            return fail(error, 1);
    }

    // Built on the store, which is declared earlier and therefore destroyed after the service.
    KornstatService service(store, serviceOptions);
    return ServiceMain::serveUntilStopped(stopSignals, service);
}
