// Start-up of myKornstat to the first paint of its main window, over the
// fixture databases, against the floor: bench_startup_floor, a separate
// minimal Qt Widgets program with a menu bar, a toolbar and a label. Both are
// measured as whole processes from their start to their first paint (the
// program side is bench_startup_program, which links what myKornstat links;
// each says "painted" on stdout), in pairs within the same run, so a loaded
// machine weighs on both alike; the ratio is the median program time over
// the median floor time. In-process figures (without the application
// object's start, including freeing everything again) follow.
//
//   bench_startup [--benchmark_filter=...]
#include "testsupport_mainapp.h"

#include "MainProgram.h"
#include "frmMainApp.h"

#include "bench_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Lets the window system catch up until window is on screen.
void waitShown(QWidget &window)
{
    for (int i = 0; i < 100 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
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

MainAppTestEnv &environment()
{
    static MainAppTestEnv env;
    static const bool written = env.writeProgramFiles();
    Q_UNUSED(written);
    return env;
}

// One whole process to its first paint, in seconds; negative when it failed.
double firstPaintSeconds(const QString &program, const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    child.start(program, arguments);
    while (!child.canReadLine() && child.waitForReadyRead(30000)) {
    }
    const qint64 nanoseconds = timer.nsecsElapsed();
    const bool painted = child.readLine().trimmed() == "painted";
    if (!child.waitForFinished(30000) || child.exitCode() != 0 || !painted)
        return -1.0;
    return double(nanoseconds) / 1e9;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

double minimum(const std::vector<double> &values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

// Each iteration starts the floor and the program one after the other; the
// iteration time is the program's.
void BM_ProcessPair(benchmark::State &state)
{
    environment();
    std::vector<double> floorTimes;
    std::vector<double> programTimes;
    for (auto _ : state) {
        const double floor = firstPaintSeconds(QStringLiteral(BENCH_STARTUP_FLOOR_EXE), {});
        const double program = firstPaintSeconds(QStringLiteral(BENCH_STARTUP_PROGRAM_EXE), {});
        if (floor < 0 || program < 0) {
            state.SkipWithError(floor < 0 ? "the floor did not paint" : "myKornstat did not paint");
            break;
        }
        floorTimes.push_back(floor);
        programTimes.push_back(program);
        state.SetIterationTime(program);
    }
    const double floorMedian = median(floorTimes);
    const double programMedian = median(programTimes);
    state.counters["floor_min_ms"] = minimum(floorTimes) * 1e3;
    state.counters["floor_median_ms"] = floorMedian * 1e3;
    state.counters["program_min_ms"] = minimum(programTimes) * 1e3;
    state.counters["program_median_ms"] = programMedian * 1e3;
    state.counters["ratio_median"] = floorMedian > 0 ? programMedian / floorMedian : 0.0;
}
BENCHMARK(BM_ProcessPair)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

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
    QApplication app(argc, argv);
    return BenchMain::runBenchmarks(argc, argv);
}
