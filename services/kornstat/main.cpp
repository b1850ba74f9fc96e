#include "DemoPopulation.h"
#include "KornstatService.h"
#include "KornstatStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <pthread.h>

namespace {
int fail(const char *what)
{
    std::fprintf(stderr, "kornstat-service: %s\n", what);
    return 2;
}
} // namespace

// kornstat-service: stores the benchmark program's requests, computes their
// result lines on the report trigger and serves both until SIGTERM (or SIGINT).
int main(int argc, char *argv[])
{
    // Threads started from here on inherit the blocked signals, so only the
    // sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kornstat-service"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORNSTAT_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Benchmark service: request rows, report trigger, result lines."));
    parser.addHelpOption();
    parser.addVersionOption();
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
    const QCommandLineOption bind(QStringLiteral("bind"), QStringLiteral("Address to listen on (127.0.0.1)."),
                                  QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port; 0 picks a free one (0)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption cert(QStringLiteral("cert"), QStringLiteral("TLS certificate (PEM)."),
                                  QStringLiteral("file"));
    const QCommandLineOption key(QStringLiteral("key"), QStringLiteral("TLS private key (PEM)."),
                                 QStringLiteral("file"));
    const QCommandLineOption minGroup(QStringLiteral("min-group"),
                                      QStringLiteral("Smallest group that gets a report (10)."),
                                      QStringLiteral("n"), QStringLiteral("10"));
    const QCommandLineOption maxBody(QStringLiteral("max-body-bytes"),
                                     QStringLiteral("Largest request body accepted (4194304)."),
                                     QStringLiteral("bytes"), QStringLiteral("4194304"));
    parser.addOptions({db, initDemo, demoFarmYears, demoSeed, bind, port, cert, key, minGroup, maxBody});
    parser.process(app);

    if (parser.value(db).isEmpty())
        return fail("--db is required");
    bool ok = false;
    KornstatStore::Options storeOptions;
    storeOptions.fileName = parser.value(db);
    storeOptions.minGroup = parser.value(minGroup).toInt(&ok);
    if (!ok || storeOptions.minGroup < 1)
        return fail("invalid --min-group");
    KornstatService::Options serviceOptions;
    serviceOptions.bindAddress = parser.value(bind);
    serviceOptions.port = parser.value(port).toInt(&ok);
    if (!ok || serviceOptions.port < 0 || serviceOptions.port > 65535)
        return fail("invalid --port");
    serviceOptions.certFile = parser.value(cert);
    serviceOptions.keyFile = parser.value(key);
    serviceOptions.maxBodyBytes = parser.value(maxBody).toLongLong(&ok);
    if (!ok || serviceOptions.maxBodyBytes < 1024)
        return fail("invalid --max-body-bytes");

    KornstatStore store(storeOptions);
    QString error;
    if (!store.open(&error)) {
        std::fprintf(stderr, "kornstat-service: %s\n", qPrintable(error));
        return 1;
    }
    if (parser.isSet(initDemo)) {
        DemoData::PopulationOptions demo;
        demo.farmYears = parser.value(demoFarmYears).toInt(&ok);
        if (!ok || demo.farmYears < 0)
            return fail("invalid --demo-farm-years");
        demo.seed = parser.value(demoSeed).toULongLong(&ok);
        if (!ok)
            return fail("invalid --demo-seed");
        if (!store.initDemo(demo, &error)) {
            std::fprintf(stderr, "kornstat-service: %s\n", qPrintable(error));
            return 1;
        }
    }

    KornstatService service(store, serviceOptions);
    if (!service.start(&error)) {
        std::fprintf(stderr, "kornstat-service: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("port %d\n%s\n", service.port(), qPrintable(service.soapUrl()));
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    service.stop();
    return 0;
}
