#pragma once

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace orbel::bench {

// Runs the benchmarks the command line picks under a GUI application, drawn offscreen unless
// QT_QPA_PLATFORM says otherwise; the program's exit status.
inline int runOffscreenBenchmarks(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace orbel::bench
