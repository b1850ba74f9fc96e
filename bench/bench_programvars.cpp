// Start-up cost of the Tillora-side program variables over the fixture
// files: creating the three server/client pairs, checking the required
// files, opening and loading the master lists, then opening and loading the
// setup database (what the benchmark program does before its window shows).
#include "DmSetFileClient.h"
#include "MasterListBuilder.h"
#include "Messenger.h"
#include "SetupDbBuilder.h"
#include "TestFolders.h"
#include "TlProgramVars.h"

#include "bench_main.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

namespace {

struct ProgramFolder
{
    TestFolders dir;
    QString prog;

    ProgramFolder()
    {
        prog = dir.filePath(QStringLiteral("prog/"));
        QDir().mkpath(prog);
        for (const char *name : {"en_US.aff", "en_US.dic"}) {
            QFile f(prog + QLatin1String(name));
            if (f.open(QIODevice::WriteOnly))
                f.write("SET UTF-8\n");
        }
        MasterListBuilder::write(prog);
        SetupDbBuilder::write(prog);
        dir.setProgramDir(prog);
    }
};

ProgramFolder &folder()
{
    static ProgramFolder f;
    return f;
}

// Initialize alone, and Initialize followed by opening the setup database
// (the program's start-up road).
void BM_ProgramVars(benchmark::State &state, bool openSetup)
{
    folder();
    RecordingMessenger messenger;
    MessengerScope scope(messenger);
    for (auto _ : state) {
        TTlProgramVars vars(CommandLine(QStringList{QStringLiteral("myKornstat")}));
        vars.setDictionaryFolders({});
        const bool ok = vars.Initialize(true, false) && (!openSetup || vars.OpenSetupDB(QString(), false));
        benchmark::DoNotOptimize(ok);
        if (!ok)
            state.SkipWithError("start-up failed");
    }
}
BENCHMARK_CAPTURE(BM_ProgramVars, Initialize, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProgramVars, InitializeAndOpenSetup, true)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return BenchMain::runBenchmarks(argc, argv);
}
