// Launch to an idle event loop with the ten tools registered, and what the program costs while
// nothing happens (event-loop wake-ups per second).
#include "TavrinOrbel/AppDelegate.h"
#include "TavrinOrbel/ToolCatalog.h"

#include "Platform/Linux/LinuxPlatform.h"
#include "Platform/Services.h"
#include "benchmarks/support/IdleWakeUps.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Handles what is already pending, then what that pass posted. It does not wait for timers or
// events that come later.
void processUntilIdle() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
}

void BM_LaunchToIdle(benchmark::State& state) {
    for (auto _ : state) {
        // A new home for each launch, so none finds the settings or data an earlier one left.
        QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
        orbel::platform::linuxbackend::installLinuxPlatform();
        QElapsedTimer clock;
        clock.start();
        {
            // The inner block destroys the delegate before the platform services are cleared.
            orbel::AppDelegate delegate(orbel::toolFactories());
            delegate.didFinishLaunching();
            processUntilIdle();
            // Manual time is given in seconds: 25,000,000 ns becomes 0.025 and is shown as 25 ms.
            // It is read before willTerminate, so shutting down is not counted, nor is installing
            // the platform, done before the clock starts.
            state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
            delegate.willTerminate();
        }
        orbel::platform::Services::clear();
    }
}
BENCHMARK(BM_LaunchToIdle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_IdleWakeUpsPerSecond(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    orbel::platform::linuxbackend::installLinuxPlatform();
    orbel::AppDelegate delegate(orbel::toolFactories());
    delegate.didFinishLaunching();
    // The work left over from launching is handled first, so that it is not counted as idle
    // wake-ups.
    processUntilIdle();
    double wakeUps = 0;
    for (auto _ : state)
        wakeUps = orbel::bench::idleWakeUpsPerSecond();
    state.counters["wakeups_per_s"] = wakeUps;
    delegate.willTerminate();
    orbel::platform::Services::clear();
}
BENCHMARK(BM_IdleWakeUpsPerSecond)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // QApplication picks its platform plugin when constructed, so the default has to be set before
    // it. A value from the caller wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
