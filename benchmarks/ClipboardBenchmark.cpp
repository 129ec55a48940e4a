// The clipboard history's costs: the poll while nothing is copied and how often watching wakes
// the program, loading a history of 10,000 entries at launch (and the memory it takes) and
// filtering them per keystroke.
#include "benchmarks/support/ClipboardHistoryFixture.h"
#include "benchmarks/support/IdleWakeUps.h"

#include "clipboard-history/AppSettings.h"
#include "clipboard-history/ClipboardMonitor.h"
#include "clipboard-history/HistoryIndex.h"
#include "clipboard-history/HistoryStore.h"
#include "clipboard-history/PanelModel.h"

#include "OrbelCore/OrbelToast.h"

#include "Platform/Linux/LinuxPlatform.h"
#include "Platform/Preferences.h"
#include "Platform/Services.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <new>

namespace {

// Every allocation of the process is counted, so the idle poll can show it makes none.
std::atomic<long long> g_allocations{0};

} // namespace

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

using namespace orbel::ambrix;

void BM_IdlePoll(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    orbel::platform::linuxbackend::installLinuxPlatform();
    {
        AppSettings settings(orbel::platform::service<orbel::platform::Preferences>().suite("bench.ambrix"));
        HistoryStore store(home.filePath("Ambrix"), [] { return 50; });
        orbel::OrbelToast toast;
        ClipboardMonitor monitor(store, settings, toast);
        monitor.poll();
        const long long before = g_allocations;
        long long polls = 0;
        for (auto _ : state) {
            monitor.poll();
            ++polls;
        }
        state.counters["allocations per poll"] =
            double(g_allocations - before) / double(std::max(1LL, polls));
    }
    orbel::platform::Services::clear();
}
BENCHMARK(BM_IdlePoll)->Unit(benchmark::kNanosecond);

// How often the program wakes while the monitor watches a clipboard nobody changes: where the X
// server reports changes, never.
void BM_IdleWakeUpsWhileWatching(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    orbel::platform::linuxbackend::installLinuxPlatform();
    {
        AppSettings settings(orbel::platform::service<orbel::platform::Preferences>().suite("bench.ambrix"));
        HistoryStore store(home.filePath("Ambrix"), [] { return 50; });
        orbel::OrbelToast toast;
        ClipboardMonitor monitor(store, settings, toast);
        monitor.start();
        // What starting left to do (the first answers from the server) is not idling.
        orbel::bench::idleWakeUpsPerSecond(500);
        double wakeUps = 0;
        for (auto _ : state)
            wakeUps = orbel::bench::idleWakeUpsPerSecond();
        state.counters["wakeups_per_s"] = wakeUps;
        state.counters["polls"] = monitor.isPolling() ? 1 : 0;
    }
    orbel::platform::Services::clear();
}
BENCHMARK(BM_IdleWakeUpsWhileWatching)->Unit(benchmark::kMillisecond)->Iterations(1);

// A history of 10,000 mixed entries written to a fresh data folder, on the real backend.
QString writeHistory(const QTemporaryDir& home) {
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    orbel::platform::linuxbackend::installLinuxPlatform();
    const QString folder = home.filePath("Ambrix");
    orbel::bench::writeClipboardHistory(folder, 10000);
    return folder;
}

void BM_LoadTenThousandEntries(benchmark::State& state) {
    QTemporaryDir home;
    const QString folder = writeHistory(home);
    for (auto _ : state) {
        HistoryStore store(folder, [] { return 10000; });
        orbel::bench::loadHistory(store);
        benchmark::DoNotOptimize(store.items().size());
        if (store.items().size() != 10000)
            state.SkipWithError("not every entry loaded");
    }
    // Everything this process held so far: the history and the 10,000 entries loaded once more.
    state.counters["peak RSS MB"] = orbel::bench::peakResidentMB();
    orbel::platform::Services::clear();
}
BENCHMARK(BM_LoadTenThousandEntries)->Unit(benchmark::kMillisecond)->Iterations(5);

// What a start costs the main thread with 10,000 entries on disk: the history's arrival and the
// first letter typed in the panel, in the main thread's CPU time (the read itself runs on the
// store's queue while the main thread waits idle).
void BM_MainThreadLoadAndFirstLetter(benchmark::State& state) {
    QTemporaryDir home;
    const QString folder = writeHistory(home);
    AppSettings settings(orbel::platform::service<orbel::platform::Preferences>().suite("bench.ambrix"));
    const auto threadSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    };
    for (auto _ : state) {
        HistoryStore store(folder, [] { return 10000; });
        PanelModel model(store, settings);
        const double start = threadSeconds();
        orbel::bench::loadHistory(store);
        model.setQuery("r");
        benchmark::DoNotOptimize(model.visibleItems().size());
        state.SetIterationTime(threadSeconds() - start);
    }
    orbel::platform::Services::clear();
}
BENCHMARK(BM_MainThreadLoadAndFirstLetter)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// One keystroke in the history panel's search field: the query grows by a letter and the
// listed entries are derived again from all 10,000.
void BM_FilterPerKeystroke(benchmark::State& state) {
    QTemporaryDir home;
    const QString folder = writeHistory(home);
    HistoryStore store(folder, [] { return 10000; });
    orbel::bench::loadHistory(store);
    AppSettings settings(orbel::platform::service<orbel::platform::Preferences>().suite("bench.ambrix"));
    PanelModel model(store, settings);
    const QStringList keystrokes{"r", "re", "rel", "rela", "relat", "relato", "relator", "relatori"};
    qsizetype step = 0;
    for (auto _ : state) {
        model.setQuery(keystrokes[step++ % keystrokes.size()]);
        benchmark::DoNotOptimize(model.visibleItems().size());
    }
    orbel::platform::Services::clear();
}
BENCHMARK(BM_FilterPerKeystroke)->Unit(benchmark::kMillisecond);

// Rescuing the records of a damaged index that is 500 KB of nested objects: every '{' is a
// candidate record, and none may make the rescue read the rest of the file again.
void BM_RescueNestedIndex(benchmark::State& state) {
    const QByteArray damaged = "[" + QByteArray("{\"text\":\"a{\",\"b\":").repeated(20000);
    for (auto _ : state)
        benchmark::DoNotOptimize(HistoryIndex::decode(damaged).items.size());
    state.counters["KB"] = double(damaged.size()) / 1024;
}
BENCHMARK(BM_RescueNestedIndex)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
