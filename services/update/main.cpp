/*
 * Turns the command line into one UpdateService::Options and runs the service on it until a stop
 * signal. The listen options fill the base part of that structure, and the rest is copied in field
 * by field. Mistakes found on the way end the program through fail() before a service exists.
 * Whether the release folder is really there is left to the service's own start.
 */
#include "ServiceMain.h"
#include "UpdateService.h"

#include <QCommandLineParser>
#include <QCoreApplication>

using ServiceMain::fail;

// update-service: serves the update check and the release files of one
// release folder until SIGTERM (or SIGINT).
int main(int argc, char *argv[])
{
    // First in and last out: it is destroyed after the service that serveUntilStopped runs.
    const ServiceMain::StopSignals stopSignals;

    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    ServiceMain::describe(parser, QStringLiteral("update-service"),
                          QStringLiteral("Update service: GetSoftwareUpdateInfo and the release files."));
    const QCommandLineOption releaseDir(QStringLiteral("release-dir"),
                                        QStringLiteral("Folder of the release."), QStringLiteral("dir"));
    const ServiceMain::ListenOptions listen;
    const QCommandLineOption publicUrl(QStringLiteral("public-url"),
                                       QStringLiteral("Base address handed out to clients."),
                                       QStringLiteral("url"));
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
    parser.addOptions({releaseDir, publicUrl, fault, faultFile, slowDelay});
    listen.addTo(parser);
    parser.process(app);

    UpdateService::Options options;
    options.releaseDir = parser.value(releaseDir);
    QString error;
    if (!listen.read(parser, &options, &error))
        return fail(error);
    options.publicUrl = parser.value(publicUrl);
    // An empty --fault is refused as well, since the table of modes has no empty name; leaving the
    // option out gives "none".
    if (!UpdateService::parseFault(parser.value(fault), &options.fault))
        return fail(QStringLiteral("unknown fault mode"));
    options.faultFile = parser.value(faultFile);
    // toInt gives 0 for text that is no number and qMax lifts negatives, so "abc" and "-5" both
    // mean no pause instead of an error.
    options.slowDelayMs = qMax(0, parser.value(slowDelay).toInt());
    if (options.releaseDir.isEmpty())
        return fail(QStringLiteral("--release-dir is required"));

    // Takes its own copy of the options, so later changes to the local ones would not reach it.
    UpdateService service(options);
    return ServiceMain::serveUntilStopped(stopSignals, service);
}
