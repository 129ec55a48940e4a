// The colour picker seen from outside, on a real X server: from the shortcut typed through XTest
// to the sampler shown with its loupe painted at the pointer, `gpick -p` measured the same way in
// the same run; and a pointer move to the loupe painted again. Needs an X server of the size
// measured: ORBEL_XVFB_SCREEN=2560x1440x24 scripts/with-x11 build/benchmarks/colorpicker_benchmark
#include "ColorPickerKit/ColorPickerTool.h"
#include "OrbelCore/AppContext.h"
#include "Platform/Linux/LinuxPlatform.h"
#include "Platform/Services.h"
#include "benchmarks/support/GpickPeer.h"
#include "benchmarks/support/OnScreen.h"
#include "benchmarks/support/ScratchHome.h"
#include "benchmarks/support/ScreenWatcher.h"
#include "benchmarks/support/Statistics.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <linux/input-event-codes.h>

namespace {

using namespace orbel;
using namespace std::chrono_literals;
using bench::Clock;
using bench::ScreenWatcher;

constexpr std::uint8_t kControl = KEY_LEFTCTRL + 8;
constexpr std::uint8_t kAlt = KEY_LEFTALT + 8;
constexpr std::uint8_t kLetterP = KEY_P + 8;
constexpr std::uint8_t kEscape = KEY_ESC + 8;
constexpr auto kTimeout = 10s;
// Where the pointer waits: on the backdrop's blue block, whose edge the loupe shows magnified.
constexpr int kPointerX = 1280 + 97;
constexpr int kPointerY = 768 + 40;

// Around the pointer: our loupe is centred on it, gpick's magnifier opens below and right of it.
QRect watchedArea() {
    return QRect(kPointerX - 80, kPointerY - 80, 320, 340);
}

struct Samples {
    std::vector<double> ms;

    void add(double value, benchmark::State& state) {
        ms.push_back(value);
        state.SetIterationTime(value / 1000);
    }
    void report(benchmark::State& state) const { bench::reportTimes(state, ms); }
};

// The colour picker switched on, as the program starts it, over a backdrop another client shows.
struct ToolOnScreen {
    AppContext context;
    colorpicker::ColorPickerTool tool{context};
    ScreenWatcher watcher;

    ToolOnScreen() {
        watcher.showBackdrop(bench::backdropTile());
        watcher.watchArea(watchedArea());
        tool.start();
        // What the start posted (the sampler made ready) runs here, before any request.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    ~ToolOnScreen() { tool.stop(); }

    // Control+Alt+P.
    Clock::time_point typeShortcut() { return bench::typeShortcut(watcher, {kControl, kAlt}, kLetterP); }
};

void BM_ShortcutToPaintedLoupe(benchmark::State& state) {
    if (!bench::needsX11(state))
        return;
    ToolOnScreen ours;
    Samples samples;
    for (auto _ : state) {
        const auto shown = bench::whileOurLoopRuns([&]() -> std::optional<double> {
            ours.watcher.pointerTo(kPointerX, kPointerY);
            const auto before = ours.watcher.pixels();
            const auto painted = ours.watcher.waitForChange(ours.typeShortcut(), before, kTimeout);
            return painted && ours.watcher.dismiss(kEscape, kTimeout) ? painted : std::nullopt;
        });
        if (!shown) {
            state.SkipWithError("the loupe did not show, or did not close");
            return;
        }
        samples.add(*shown, state);
    }
    samples.report(state);
    bench::labelWithScreenSize(state, ours.watcher);
}
BENCHMARK(BM_ShortcutToPaintedLoupe)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_GpickPickToPaintedLoupe(benchmark::State& state) {
    if (!bench::needsX11(state))
        return;
    if (!bench::GpickPeer::installed()) {
        state.SkipWithError("gpick is not installed (scripts/install-peers); only ours was measured");
        return;
    }
    QTemporaryDir home;
    bench::GpickPeer gpick(home.path());
    ScreenWatcher watcher;
    watcher.showBackdrop(bench::backdropTile());
    watcher.watchArea(watchedArea());
    Samples samples;
    for (auto _ : state) {
        watcher.pointerTo(kPointerX, kPointerY);
        const auto before = watcher.pixels();
        const Clock::time_point request = Clock::now();
        const pid_t picker = gpick.requestPick();
        const auto shown = watcher.waitForChange(request, before, kTimeout);
        // `gpick -p` stays after its picker closes: ending it is its way out.
        bench::GpickPeer::end(picker);
        const bool closed = watcher.waitForBackdrop(kTimeout);
        if (!shown || !closed) {
            state.SkipWithError("gpick's magnifier did not show, or did not close");
            return;
        }
        samples.add(*shown, state);
    }
    samples.report(state);
}
BENCHMARK(BM_GpickPickToPaintedLoupe)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// With the sampler open, the pointer moved back and forth by a few pixels: from the move to the
// loupe painted at its new place.
void BM_PointerMoveToRepaintedLoupe(benchmark::State& state) {
    if (!bench::needsX11(state))
        return;
    ToolOnScreen ours;
    const bool opened = bench::whileOurLoopRuns([&] {
        ours.watcher.pointerTo(kPointerX, kPointerY);
        const auto before = ours.watcher.pixels();
        return ours.watcher.waitForChange(ours.typeShortcut(), before, kTimeout).has_value();
    });
    if (!opened) {
        state.SkipWithError("the loupe did not show");
        return;
    }
    Samples samples;
    int step = 0;
    for (auto _ : state) {
        const auto moved = bench::whileOurLoopRuns([&]() -> std::optional<double> {
            const auto before = ours.watcher.pixels();
            const Clock::time_point request = Clock::now();
            ++step;
            ours.watcher.pointerTo(kPointerX + (step % 2) * 6, kPointerY + (step % 2) * 4);
            return ours.watcher.waitForChange(request, before, kTimeout);
        });
        if (!moved) {
            state.SkipWithError("the loupe did not follow the pointer");
            return;
        }
        samples.add(*moved, state);
    }
    bench::whileOurLoopRuns([&] { return ours.watcher.dismiss(kEscape, kTimeout); });
    samples.report(state);
}
BENCHMARK(BM_PointerMoveToRepaintedLoupe)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    orbel::bench::useScratchHome(home);
    QApplication app(argc, argv);
    orbel::platform::linuxbackend::installLinuxPlatform();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    orbel::platform::Services::clear();
    return 0;
}
