#include "UpdateService.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <pthread.h>

// update-service: serves the update check and the release files of one
// release folder until SIGTERM (or SIGINT).
int main(int argc, char *argv[])
{
    // Every thread started from here on inherits the blocked stopSignals, so only
    // the sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("update-service"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORNSTAT_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Update service: GetSoftwareUpdateInfo and the release files."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption releaseDir(QStringLiteral("release-dir"),
                                        QStringLiteral("Folder of the release."), QStringLiteral("dir"));
    const QCommandLineOption bind(QStringLiteral("bind"), QStringLiteral("Address to listen on (127.0.0.1)."),
                                  QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port; 0 picks a free one (0)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption publicUrl(QStringLiteral("public-url"),
                                       QStringLiteral("Base address handed out to clients."),
                                       QStringLiteral("url"));
    const QCommandLineOption cert(QStringLiteral("cert"), QStringLiteral("TLS certificate (PEM)."),
                                  QStringLiteral("file"));
    const QCommandLineOption key(QStringLiteral("key"), QStringLiteral("TLS private key (PEM)."),
                                 QStringLiteral("file"));
    const QCommandLineOption fault(
        QStringLiteral("fault"),
        QStringLiteral("Test fault for file downloads: none, 404, drop, slow, chunked, stall."),
        QStringLiteral("mode"), QStringLiteral("none"));
    const QCommandLineOption faultFile(QStringLiteral("fault-file"),
                                       QStringLiteral("Apply the fault to this file only."),
                                       QStringLiteral("name"));
    const QCommandLineOption slowDelay(QStringLiteral("slow-delay-ms"),
                                       QStringLiteral("Pause before each block in slow mode (20)."),
                                       QStringLiteral("ms"), QStringLiteral("20"));
    parser.addOptions({releaseDir, bind, port, publicUrl, cert, key, fault, faultFile, slowDelay});
    parser.process(app);

    UpdateService::Options options;
    options.releaseDir = parser.value(releaseDir);
    options.bindAddress = parser.value(bind);
    bool ok = false;
    options.port = parser.value(port).toInt(&ok);
    if (!ok || options.port < 0 || options.port > 65535) {
        std::fprintf(stderr, "update-service: invalid port\n");
        return 2;
    }
    options.publicUrl = parser.value(publicUrl);
    options.certFile = parser.value(cert);
    options.keyFile = parser.value(key);
    if (!UpdateService::parseFault(parser.value(fault), &options.fault)) {
        std::fprintf(stderr, "update-service: unknown fault mode\n");
        return 2;
    }
    options.faultFile = parser.value(faultFile);
    options.slowDelayMs = qMax(0, parser.value(slowDelay).toInt());
    if (options.releaseDir.isEmpty()) {
        std::fprintf(stderr, "update-service: --release-dir is required\n");
        return 2;
    }

    UpdateService service(options);
    QString error;
    if (!service.start(&error)) {
        std::fprintf(stderr, "update-service: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("port %d\n%s\n", service.port(), qPrintable(service.soapUrl()));
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    service.stop();
    return 0;
}
