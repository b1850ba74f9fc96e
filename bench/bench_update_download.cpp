// Downloading a 200 MB installer from update-service on loopback: the
// updater's own download road (HEAD, GET into a QSaveFile with progress,
// then the detached signature) against curl fetching the same file in the
// same run. Figures are bytes per second; the target is at least 0.8x curl.
//
//   cmake -S . -B build -DKORNSTAT_BUILD_BENCH=ON && cmake --build build --target bench_update_download
//   build/bench/bench_update_download
#include "InstallerDownload.h"
#include "UpdateService.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr qint64 kInstallerBytes = 200LL * 1024 * 1024;

// The folder is declared before the service, so on destruction the service goes first and its
// release folder is removed after it.
struct Release
{
    QTemporaryDir dir;
    std::unique_ptr<UpdateService> service;

    Release()
    {
        QFile exe(dir.filePath(QStringLiteral("KsSetup.exe")));
        exe.open(QIODevice::WriteOnly);
        QByteArray block(1024 * 1024, '\0');
        // The cast keeps the low byte, so i 9 gives 279 and stores 23; the pattern repeats every
        // 256 bytes.
        for (int i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>(i * 31);
        // The size is a whole multiple of the 1 MiB block, so 200 writes end exactly on
        // kInstallerBytes, the figure both benchmarks use for their byte rate.
        for (qint64 written = 0; written < kInstallerBytes; written += block.size())
            exe.write(block);
        exe.close();
        QFile sig(dir.filePath(QStringLiteral("KsSetup.exe.sig")));
        sig.open(QIODevice::WriteOnly);
        sig.write("signature bytes");
        sig.close();
        UpdateService::Options options;
        options.releaseDir = dir.path();
        service = std::make_unique<UpdateService>(options);
        service->start();
    }
};

// Built on the first call and shared by both benchmarks, so they fetch the same file from the same
// service.
Release &release()
{
    static Release r;
    return r;
}

void BM_UpdaterDownload(benchmark::State &state)
{
    QNetworkAccessManager nam;
    QTemporaryDir target;
    const QUrl url(release().service->fileUrl(QStringLiteral("KsSetup.exe")));
    // Counts over all iterations; kAvgIterations later divides it, so the counter shows signals
    // per download.
    qint64 progressSignals = 0;
    for (auto _ : state) {
        InstallerDownload download(nam, 60000);
        QEventLoop loop; // the benchmark's own wait; the updater never nests one
        bool ok = false;
        // Both connections are made before start(), so no signal of the download is missed. They
        // end with the download object, at the close of each iteration.
        QObject::connect(&download, &InstallerDownload::progress, [&progressSignals] { ++progressSignals; });
        QObject::connect(&download, &InstallerDownload::finished, [&](bool success, const QString &) {
            ok = success;
            loop.quit();
        });
        download.start(url, target.filePath(QStringLiteral("KsSetup.exe")));
        loop.exec();
        if (!ok)
            state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(state.iterations() * kInstallerBytes);
    state.counters["progress_signals"] =
        benchmark::Counter(static_cast<double>(progressSignals), benchmark::Counter::kAvgIterations);
}

void BM_Curl(benchmark::State &state)
{
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    // Without curl only this benchmark reports an error; the updater's own can still run.
    if (curl.isEmpty()) {
        state.SkipWithError("curl not found");
        return;
    }
    QTemporaryDir target;
    const QString url = release().service->fileUrl(QStringLiteral("KsSetup.exe"));
    for (auto _ : state) {
        QProcess p;
        // With -f an HTTP error status gives a non-zero exit code, so an error page does not count
        // as a download. The time includes starting the curl process.
        p.start(curl, {QStringLiteral("-sSf"), QStringLiteral("-o"),
                       target.filePath(QStringLiteral("KsSetup.exe")), url});
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(state.iterations() * kInstallerBytes);
}

} // namespace

// Real time is needed because curl's work happens in another process, which this thread's CPU time
// would not show.
BENCHMARK(BM_Curl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_UpdaterDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Writes the installer and starts the service before any benchmark runs; otherwise the first
    // one to call release() would do that work itself. The application object must already exist
    // by then.
    release();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
