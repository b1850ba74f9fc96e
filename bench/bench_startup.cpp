// Start-up of myKornstat to its main window shown, over the fixture
// databases, against the floor: a minimal Qt Widgets program that shows one
// empty window. Both are measured in the same run, as whole processes from
// their start to the moment the window is on screen (this executable started
// again in a child mode, so both load the same libraries; the child says
// "shown" on stdout), and in-process without the application object's start
// (there the time includes freeing everything again).
//
//   bench_startup [--benchmark_filter=...]
//   bench_startup --child=minimal|startup   (used by the benchmarks)
#include "testsupport_mainapp.h"

#include "KornstatApplication.h"
#include "MainProgram.h"
#include "frmMainApp.h"

#include "bench_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Lets the window system catch up until window is on screen; a child tells its parent.
bool g_child = false;

void waitShown(QWidget &window)
{
    for (int i = 0; i < 100 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    if (g_child) {
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
    }
}

void showMinimalWindow()
{
    QWidget window;
    window.resize(1024, 720);
    window.show();
    waitShown(window);
}

// The program's road up to the message loop; answers whether the main window showed.
bool startMyKornstat()
{
    MainProgram program(CommandLine({QStringLiteral("myKornstat")}));
    bool shown = false;
    if (program.prepare()) {
        program.RunMainProgram([&] {
            waitShown(*program.frmMainApp());
            shown = program.frmMainApp()->isVisible();
        });
    }
    return shown;
}

int runChild(const char *mode)
{
    g_child = true;
    int argc = 1;
    char name[] = "bench_startup";
    char *argv[] = {name, nullptr};
    if (std::strcmp(mode, "minimal") == 0) {
        QApplication app(argc, argv);
        showMinimalWindow();
        return 0;
    }
    KornstatApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("myKornstat"));
    return startMyKornstat() ? 0 : 1;
}

MainAppTestEnv &environment()
{
    static MainAppTestEnv env;
    static const bool written = env.writeProgramFiles();
    Q_UNUSED(written);
    return env;
}

void BM_Process(benchmark::State &state, const char *mode)
{
    environment();
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child=%1").arg(QLatin1String(mode))});
        while (!child.canReadLine() && child.waitForReadyRead(30000)) {
        }
        const qint64 nanoseconds = timer.nsecsElapsed();
        const bool shown = child.readLine().trimmed() == "shown";
        if (!child.waitForFinished(30000) || child.exitCode() != 0 || !shown) {
            state.SkipWithError("the child did not show its window");
            break;
        }
        state.SetIterationTime(double(nanoseconds) / 1e9);
    }
}
BENCHMARK_CAPTURE(BM_Process, minimal_window, "minimal")->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_Process, mykornstat_main_window, "startup")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

void BM_InProcess_MinimalWindow(benchmark::State &state)
{
    for (auto _ : state)
        showMinimalWindow();
}
BENCHMARK(BM_InProcess_MinimalWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InProcess_MyKornstat(benchmark::State &state)
{
    environment();
    for (auto _ : state) {
        if (!startMyKornstat()) {
            state.SkipWithError("the main window did not show");
            break;
        }
    }
}
BENCHMARK(BM_InProcess_MyKornstat)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--child=", 8) == 0)
            return runChild(argv[i] + 8);
    }
    QApplication app(argc, argv);
    return BenchMain::runBenchmarks(argc, argv);
}
