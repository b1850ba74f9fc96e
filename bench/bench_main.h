#pragma once

// The tail every benchmark's main() shares, once it has set up its Qt application.

#include <benchmark/benchmark.h>

namespace BenchMain {

// Parses the benchmark options, runs the registered benchmarks and returns main()'s exit code.
inline int runBenchmarks(int &argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace BenchMain
