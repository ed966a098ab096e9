// The benchmarks draw on the real desktop's OpenGL as well as headless.
#include <benchmark/benchmark.h>

#include "platform/desktop.h"

int main(int argc, char** argv) {
    UseDesktop();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
