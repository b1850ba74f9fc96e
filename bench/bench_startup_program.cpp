// The program side of the start-up benchmark: myKornstat's road from the
// application object to its main window, in an executable that links what
// myKornstat links and nothing of the benchmark's own, started as a whole
// process by bench_startup over the folders it prepared. It says "painted"
// on stdout once the main window has drawn itself, then ends.
#include "bench_first_paint.h"

#include "KornstatApplication.h"
#include "MainProgram.h"

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    KornstatApplication app(argc, argv);
    setProgramIdentity();
    BenchFirstPaint::Watcher watcher;
    bool painted = false;
    {
        MainProgram program(CommandLine({QStringLiteral("myKornstat")}));
        if (program.prepare())
            program.RunMainProgram([&] { painted = watcher.waitPainted(); });
    }
    return painted ? 0 : 1;
}
