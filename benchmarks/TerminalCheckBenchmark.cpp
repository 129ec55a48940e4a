// The check a full-screen capture runs on its own, with the engine the program uses: the
// recognition module, loaded as the program loads it (this program links no engine, so Tesseract
// comes with the module and finds the module's own OpenMP entry points).
#include "Platform/Linux/LazyRecognition.h"
#include "Platform/Linux/LinuxScheduler.h"
#include "benchmarks/support/RunBenchmarks.h"
#include "benchmarks/support/RecognitionRequests.h"
#include "tests/support/TerminalScreen.h"


#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using namespace orbel::platform;
using orbel::bench::ownProcessCpuMs;
using orbel::bench::recognize;

std::unique_ptr<Recognition> moduleEngine(std::shared_ptr<Scheduler> scheduler) {
    using namespace linuxbackend;
    const LoadedModule module =
        loadModuleAt(QStringLiteral(RECOGNITION_MODULE), kRecognitionModuleEntry, kRecognitionModuleLookup);
    if (!module)
        return nullptr;
    const std::shared_ptr<Log> log;
    const std::function<void()> afterRelease = [] {};
    return std::unique_ptr<Recognition>(
        reinterpret_cast<RecognitionModuleEntry>(module.entry)(&scheduler, &log, &afterRelease));
}

// A terminal of 120 lines of a log with a piece of sensitive data on each. `cpu_ms` is the check's
// cost; `planted_read` how many of the 120 pieces came out of it verbatim (what a cheaper reading
// must not lose).
void BM_CheckTerminalScreen(benchmark::State& state) {
    static const orbel::test::TerminalScreen screen = orbel::test::terminalScreen();
    const auto recognition = moduleEngine(std::make_shared<linuxbackend::LinuxScheduler>());
    if (!recognition) {
        state.SkipWithError("the recognition module did not load");
        return;
    }
    if (recognize(*recognition, screen.image, RecognitionUse::backgroundCheck).empty()) {
        state.SkipWithError("nothing read: is Tesseract's English language data installed?");
        return;
    }
    const double cpuBefore = ownProcessCpuMs();
    std::vector<TextObservation> found;
    for (auto _ : state)
        found = recognize(*recognition, screen.image, RecognitionUse::backgroundCheck);
    state.counters["cpu_ms"] = (ownProcessCpuMs() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["planted_read"] = static_cast<double>(
        std::count_if(screen.planted.begin(), screen.planted.end(), [&](const QString& planted) {
            const QString text = planted.section(QLatin1Char(':'), 1);
            return std::any_of(found.begin(), found.end(), [&](const auto& line) {
                return line.topCandidate() && line.topCandidate()->string().contains(text);
            });
        }));
}
BENCHMARK(BM_CheckTerminalScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    return orbel::bench::runOffscreenBenchmarks(argc, argv);
}
