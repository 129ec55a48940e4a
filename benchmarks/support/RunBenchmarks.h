#pragma once

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace orbel::bench {

// Runs the benchmarks the command line picks; the program's exit status. The application object
// must exist already.
inline int runSpecifiedBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The same under a GUI application, drawn offscreen unless QT_QPA_PLATFORM says otherwise.
inline int runOffscreenBenchmarks(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return runSpecifiedBenchmarks(argc, argv);
}

} // namespace orbel::bench
