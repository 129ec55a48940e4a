// Window snapping seen from outside, on a real X server: from the shortcut typed through XTest to
// another client's window framed at its new place, read back by that client, decorations
// included; openbox doing the same move from its own key binding (MoveResizeTo) measured the same
// way in the same run. The benchmark runs openbox with a configuration of its own:
// scripts/with-x11 build/benchmarks/windows_benchmark
#include "OrbelCore/AppContext.h"
#include "Platform/Linux/X11Connection.h"
#include "benchmarks/support/FrameWatcher.h"
#include "benchmarks/support/ProcessCost.h"
#include "benchmarks/support/RunOnLinuxPlatform.h"
#include "benchmarks/support/ScratchHome.h"
#include "benchmarks/support/Statistics.h"
#include "benchmarks/support/WhileOurLoopRuns.h"
#include "window-snapping/WindowsTool.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <linux/input-event-codes.h>

#include <memory>
#include <thread>

namespace {

using namespace orbel;
using namespace std::chrono_literals;
using bench::FrameWatcher;
using bench::quantile;

constexpr std::uint8_t kControl = KEY_LEFTCTRL + 8;
constexpr std::uint8_t kAlt = KEY_LEFTALT + 8;
constexpr std::uint8_t kSuper = KEY_LEFTMETA + 8;
constexpr std::uint8_t kLeft = KEY_LEFT + 8;
constexpr std::uint8_t kRight = KEY_RIGHT + 8;
constexpr auto kTimeout = 10s;

// openbox with one binding per half, Super+Left and Super+Right, and none that takes the
// window tool's Ctrl+Alt+arrows.
const char* const kOpenboxConfiguration = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <margins><top>0</top><bottom>0</bottom><left>0</left><right>0</right></margins>
  <keyboard>
    <keybind key="W-Left"><action name="MoveResizeTo">
      <x>0</x><y>0</y><width>50%</width><height>100%</height></action></keybind>
    <keybind key="W-Right"><action name="MoveResizeTo">
      <x>-0</x><y>0</y><width>50%</width><height>100%</height></action></keybind>
  </keyboard>
  <mouse></mouse>
</openbox_config>
)";

// The screen's left and right halves (no panel: the work area is the whole screen).
QRect half(const QSize& screen, bool left) {
    const int width = screen.width() / 2;
    return left ? QRect(0, 0, width, screen.height())
                : QRect(width, 0, screen.width() - width, screen.height());
}

// openbox with the benchmark's configuration in place of the running window manager, and a
// window of another client framed and focused on it.
class Desktop {
public:
    // Empty when ready, else what went wrong.
    QString start() {
        if (!m_watcher.connected())
            return "cannot connect to the X server";
        QFile configuration(m_folder.filePath("rc.xml"));
        if (!configuration.open(QIODevice::WriteOnly) || configuration.write(kOpenboxConfiguration) < 0)
            return "cannot write openbox's configuration";
        configuration.close();
        // Set up, not timed: a window manager still starting when ours replaces it would fight
        // ours for the screen, so the one already on its way is let come up first.
        const auto deadline = bench::Clock::now() + kTimeout;
        while (m_watcher.windowManager() == XCB_WINDOW_NONE && bench::Clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        const xcb_window_t previous = m_watcher.windowManager();
        m_openbox.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_openbox.setStandardOutputFile(QProcess::nullDevice());
        m_openbox.start("openbox", {"--replace", "--config-file", configuration.fileName()});
        if (!m_openbox.waitForStarted(5000))
            return "openbox did not start (is it installed?)";
        // openbox names itself once it manages the screen.
        const auto takeOver = bench::Clock::now() + kTimeout;
        while (m_watcher.windowManager() == previous || m_watcher.windowManager() == XCB_WINDOW_NONE) {
            if (bench::Clock::now() > takeOver || m_openbox.state() == QProcess::NotRunning)
                return "openbox did not take over the screen";
            std::this_thread::sleep_for(20ms);
        }
        // Events that come while openbox starts can wait in its queue until something else wakes
        // it, so the window is opened once it has settled.
        if (!bench::waitUntilQuiet(pid_t(m_openbox.processId()), 20))
            return "openbox did not settle after taking over";
        if (!m_watcher.openWindow("windows-benchmark", kTimeout))
            return "openbox did not frame and focus the benchmark's window";
        return {};
    }
    ~Desktop() {
        m_openbox.terminate();
        m_openbox.waitForFinished(3000);
    }

    FrameWatcher& watcher() { return m_watcher; }

    // The chord as a person types it, the arrow last; the request is the moment it goes down.
    bench::Clock::time_point type(std::initializer_list<std::uint8_t> modifiers, std::uint8_t arrow) {
        for (std::uint8_t modifier : modifiers)
            m_watcher.key(modifier, true);
        m_watcher.sync();
        const auto request = bench::Clock::now();
        m_watcher.key(arrow, true);
        m_watcher.key(arrow, false);
        for (std::uint8_t modifier : modifiers)
            m_watcher.key(modifier, false);
        return request;
    }

private:
    QTemporaryDir m_folder;
    QProcess m_openbox;
    FrameWatcher m_watcher;
};

Desktop* desktop(benchmark::State& state) {
    static std::unique_ptr<Desktop> shared;
    static QString failure;
    if (!shared && failure.isEmpty()) {
        if (!platform::linuxbackend::X11Connection::get()) {
            failure = "needs an X11 display (scripts/with-x11)";
        } else {
            shared = std::make_unique<Desktop>();
            failure = shared->start();
        }
    }
    if (!failure.isEmpty()) {
        state.SkipWithError(failure.toStdString().c_str());
        return nullptr;
    }
    return shared.get();
}

// Moves between the two halves, timing each move; the counters say how long they took.
template <typename Move> std::vector<double> timeMoves(benchmark::State& state, Desktop& desktop, Move move) {
    std::vector<double> samples;
    bool left = true;
    for (auto _ : state) {
        const QRect target = half(desktop.watcher().screenSize(), left);
        const std::optional<double> took = move(left, target);
        if (!took) {
            state.SkipWithError("the window did not reach its half");
            return {};
        }
        samples.push_back(*took);
        state.SetIterationTime(*took / 1000);
        left = !left;
    }
    state.counters["median_ms"] = quantile(samples, 0.5);
    state.counters["p95_ms"] = quantile(samples, 0.95);
    state.counters["load_avg_1min"] = bench::loadAverage();
    return samples;
}

double oursMedianMs = 0;

void BM_ShortcutToFrameInPlace(benchmark::State& state) {
    Desktop* shared = desktop(state);
    if (!shared)
        return;
    AppContext context;
    windows::WindowsTool tool(context);
    tool.start();
    if (!tool.model().failedHotKeys().empty()) {
        state.SkipWithError("a window tool shortcut is held by another client");
        return;
    }
    const auto samples = timeMoves(state, *shared, [&](bool left, const QRect& target) {
        return bench::whileOurLoopRuns([&] {
            const auto request = shared->type({kControl, kAlt}, left ? kLeft : kRight);
            return shared->watcher().waitForFrame(target, request, kTimeout);
        });
    });
    oursMedianMs = quantile(samples, 0.5);
    tool.stop();
}
BENCHMARK(BM_ShortcutToFrameInPlace)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_OpenboxBindingToFrameInPlace(benchmark::State& state) {
    Desktop* shared = desktop(state);
    if (!shared)
        return;
    const auto samples = timeMoves(state, *shared, [&](bool left, const QRect& target) {
        const auto request = shared->type({kSuper}, left ? kLeft : kRight);
        return shared->watcher().waitForFrame(target, request, kTimeout);
    });
    if (oursMedianMs > 0 && !samples.empty())
        state.counters["ours_to_openbox_median"] = oursMedianMs / quantile(samples, 0.5);
}
BENCHMARK(BM_OpenboxBindingToFrameInPlace)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    orbel::bench::useScratchHome(home);
    QApplication app(argc, argv);
    return orbel::bench::runOnLinuxPlatform(argc, argv);
}
