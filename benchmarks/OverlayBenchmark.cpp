// The capture overlay seen from outside, on a real X server with the desktop a user has around
// it (a tray holding our icon, a card on the varal): from the shortcut typed through XTest to
// every overlay mapped and painted with the frozen screen, `flameshot gui` measured the same way
// in the same run; an area selected to its PNG read back from the clipboard; and what the tool
// costs while nothing is captured. Needs an X server of the size measured:
// ORBEL_XVFB_SCREEN=2560x1440x24 scripts/with-x11 build/benchmarks/overlay_benchmark
#include "OrbelCore/AppContext.h"
#include "Platform/Linux/LinuxPlatform.h"
#include "Platform/Linux/X11Connection.h"
#include "Platform/Services.h"
#include "Platform/StatusItems.h"
#include "TavrinOrbel/TavrinMark.h"
#include "VistrelKit/Capture/VistrelTool.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "VistrelKit/Settings/SettingTable.h"
#include "VistrelKit/Shelves/VaralController.h"
#include "VistrelKit/Shelves/VaralItemPanel.h"
#include "VistrelKit/Shelves/VaralStore.h"
#include "benchmarks/support/FlameshotPeer.h"
#include "benchmarks/support/OnScreen.h"
#include "benchmarks/support/ScratchHome.h"
#include "benchmarks/support/ScreenWatcher.h"
#include "benchmarks/support/Statistics.h"
#include "benchmarks/support/TrayHost.h"
#include "benchmarks/support/WhileOurLoopRuns.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <linux/input-event-codes.h>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace orbel;
using namespace std::chrono_literals;
using bench::Clock;
using bench::ScreenWatcher;

constexpr std::uint8_t kControl = KEY_LEFTCTRL + 8;
constexpr std::uint8_t kShift = KEY_LEFTSHIFT + 8;
constexpr std::uint8_t kDigit4 = KEY_4 + 8;
constexpr std::uint8_t kEscape = KEY_ESC + 8;
// The pointer waits in a corner, so its crosshair and loupe stay off the sampled pixels.
constexpr int kPointerRest = 30;
constexpr auto kTimeout = 10s;

using bench::backdropTile;
using bench::needsX11;
using bench::quantile;
using bench::whileOurLoopRuns;

// The overlays seen in one benchmark, reported as its counters.
struct Appearances {
    std::vector<double> mapped;
    std::vector<double> painted;

    void add(const ScreenWatcher::Appearance& appearance, benchmark::State& state) {
        mapped.push_back(appearance.mappedMs);
        painted.push_back(appearance.paintedMs);
        state.SetIterationTime(appearance.paintedMs / 1000);
    }
    void report(benchmark::State& state) const {
        state.counters["mapped_median_ms"] = quantile(mapped, 0.5);
        bench::reportTimes(state, painted);
    }
};

// Runs the event loop until `done` holds, at most `timeout`.
template <typename Condition> bool processEventsUntil(Condition done, std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!done() && Clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The screenshot tool switched on, as the program starts it, over a backdrop another client
// shows, with what users have around it: a tray holding our icon and one capture on the varal.
struct ToolOnScreen {
    AppContext context;
    vistrel::VistrelTool tool{context};
    ScreenWatcher watcher;
    bench::TrayHost tray;
    std::unique_ptr<platform::StatusItem> icon;
    // Empty when the tray and the card are in place, else why not.
    QString problem;

    explicit ToolOnScreen(bool deliverOnMouseUp) {
        auto& settings = context.model<vistrel::AppSettings>();
        // The card's capture lands on the varal and stays there; nothing opens an editor.
        settings.set(vistrel::setting::afterSelection, vistrel::AfterSelection::immediate);
        settings.set(vistrel::setting::playSound, false);
        settings.set(vistrel::setting::varalLifetime, qint64(0));
        if (deliverOnMouseUp)
            settings.set(vistrel::setting::copyOnCapture, true);
        watcher.showBackdrop(backdropTile());
        problem = showIconInTray();
        tool.start();
        // What the start posted (the overlay made ready) runs here, before any request.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (problem.isEmpty())
            problem = hangACard();
    }
    ~ToolOnScreen() { tool.stop(); }

    QString showIconInTray() {
        if (const QString failure = tray.start(); !failure.isEmpty())
            return failure;
        tray.drain();
        const Clock::time_point asked = Clock::now();
        icon = platform::service<platform::StatusItems>().createItem();
        icon->setIcon(TavrinMark::menuBarImage());
        const auto shown = whileOurLoopRuns(
            [&] { return tray.awaitIcon(QCoreApplication::applicationPid(), asked, kTimeout); });
        return shown ? QString() : "our icon never showed in the tray";
    }

    // One whole-screen capture, its card shown and at rest.
    QString hangACard() {
        tool.perform(vistrel::CaptureAction::screen);
        vistrel::VaralController& varal = *tool.varalStrip();
        const auto panel = [&]() -> QWidget* {
            const auto& items = varal.store().items();
            return items.empty() ? nullptr : varal.panel(items.front()->id());
        };
        if (!processEventsUntil([&] { return panel() && panel()->isVisible(); }, kTimeout))
            return "the capture put no card on the varal";
        // At rest where the varal keeps it (beyond the edge until the pointer comes near).
        QRect last;
        int still = 0;
        processEventsUntil(
            [&] {
                still = panel()->geometry() == last ? still + 1 : 0;
                last = panel()->geometry();
                return still >= 30;
            },
            kTimeout);
        return panel()->isVisible() ? QString() : "the varal's card went away";
    }

    // Control+Shift+4 as a person types it; the request is the moment the 4 goes down.
    Clock::time_point typeAreaShortcut() { return bench::typeShortcut(watcher, {kControl, kShift}, kDigit4); }
};

// Event-loop wake-ups while the tool is on, its overlay ready, and nothing has been captured
// (run first: the later benchmarks leave background work behind them).
void BM_IdleWakeUpsWithToolOn(benchmark::State& state) {
    if (!needsX11(state))
        return;
    ToolOnScreen ours(false);
    if (!ours.problem.isEmpty()) {
        state.SkipWithError(ours.problem.toStdString().c_str());
        return;
    }
    // What the start left queued is done first.
    QEventLoop settle;
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();
    double wakeUps = 0;
    for (auto _ : state) {
        int awakened = 0;
        auto* dispatcher = QAbstractEventDispatcher::instance();
        const auto connection =
            QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] { ++awakened; });
        QEventLoop loop;
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(connection);
        // The loop's first pass and the quitting timer are one wake-up each.
        wakeUps = (awakened - 2) / 5.0;
    }
    state.counters["wakeups_per_s"] = wakeUps;
}
BENCHMARK(BM_IdleWakeUpsWithToolOn)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ShortcutToPaintedOverlay(benchmark::State& state) {
    if (!needsX11(state))
        return;
    ToolOnScreen ours(false);
    if (!ours.problem.isEmpty()) {
        state.SkipWithError(ours.problem.toStdString().c_str());
        return;
    }
    Appearances appearances;
    for (auto _ : state) {
        const auto shown = whileOurLoopRuns([&] {
            ours.watcher.pointerTo(kPointerRest, kPointerRest);
            const auto appearance = ours.watcher.waitForOverlay(ours.typeAreaShortcut(), kTimeout);
            const bool closed = ours.watcher.dismiss(kEscape, kTimeout);
            return closed ? appearance : std::nullopt;
        });
        if (!shown) {
            state.SkipWithError("the overlay did not show, or did not close");
            return;
        }
        appearances.add(*shown, state);
    }
    appearances.report(state);
    bench::labelWithScreenSize(state, ours.watcher);
}
BENCHMARK(BM_ShortcutToPaintedOverlay)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_FlameshotGuiToPaintedOverlay(benchmark::State& state) {
    if (!needsX11(state))
        return;
    if (!bench::FlameshotPeer::installed()) {
        state.SkipWithError("flameshot is not installed (scripts/install-peers); only ours was measured");
        return;
    }
    QTemporaryDir home;
    bench::FlameshotPeer flameshot(home.path());
    if (const QString failure = flameshot.start(); !failure.isEmpty()) {
        state.SkipWithError(failure.toStdString().c_str());
        return;
    }
    ScreenWatcher watcher;
    watcher.showBackdrop(backdropTile());
    Appearances appearances;
    for (auto _ : state) {
        watcher.pointerTo(kPointerRest, kPointerRest);
        const Clock::time_point request = Clock::now();
        const pid_t gui = flameshot.requestCapture();
        const auto shown = watcher.waitForOverlay(request, kTimeout);
        const bool closed = watcher.dismiss(kEscape, kTimeout);
        bench::FlameshotPeer::reap(gui);
        if (!shown || !closed) {
            state.SkipWithError("flameshot's overlay did not show, or did not close");
            return;
        }
        appearances.add(*shown, state);
    }
    appearances.report(state);
}
BENCHMARK(BM_FlameshotGuiToPaintedOverlay)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// A 1000×600 area dragged out with the mouse: from the button's release to its PNG read back
// from the clipboard by another client.
void BM_SelectionToPngOnClipboard(benchmark::State& state) {
    if (!needsX11(state))
        return;
    ToolOnScreen ours(true);
    if (!ours.problem.isEmpty()) {
        state.SkipWithError(ours.problem.toStdString().c_str());
        return;
    }
    if (!ours.watcher.watchClipboard()) {
        state.SkipWithError("the X server has no XFixes");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        const auto copied = whileOurLoopRuns([&]() -> std::optional<std::pair<QByteArray, double>> {
            ScreenWatcher& watcher = ours.watcher;
            watcher.pointerTo(200, 200);
            if (!watcher.waitForOverlay(ours.typeAreaShortcut(), kTimeout))
                return std::nullopt;
            watcher.button(true);
            for (int step = 1; step <= 10; ++step)
                watcher.pointerTo(200 + step * 100, 200 + step * 60);
            const Clock::time_point request = Clock::now();
            watcher.button(false);
            auto png = watcher.waitForClipboardPng(request, kTimeout);
            watcher.waitForBackdrop(kTimeout);
            return png;
        });
        const QImage image = copied ? QImage::fromData(copied->first, "PNG") : QImage();
        if (image.size() != QSize(1000, 600)) {
            state.SkipWithError("no 1000x600 PNG reached the clipboard");
            return;
        }
        samples.push_back(copied->second);
        state.SetIterationTime(copied->second / 1000);
    }
    bench::reportTimes(state, samples);
}
BENCHMARK(BM_SelectionToPngOnClipboard)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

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
