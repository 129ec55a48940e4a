// The presentation halo following the pointer, seen as the share of a core the program's process
// (every thread) spends while the pointer moves 60 times a second: alone on the screen, then with
// sixty more windows open, since the cost once grew with the windows (the screens' work areas were
// read at every move). Needs an X server with a window manager and a session bus:
//   dbus-run-session scripts/with-x11 build/benchmarks/halo_benchmark
#include "support/CpuTime.h"
#include "support/OnlyToolProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using orbel::bench::stopProcess;

// X keycodes of the US layout Xvfb starts with.
constexpr std::uint8_t kControl = 37;
constexpr std::uint8_t kAlt = 64;
constexpr std::uint8_t kLetterA = 38;
constexpr int kMoreWindows = 60;
constexpr double kMovingSeconds = 4;
constexpr int kMovesPerSecond = 60;

double loadAverage() {
    QFile file("/proc/loadavg");
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').front().toDouble() : -1;
}

class Desktop {
public:
    Desktop() : m_connection(xcb_connect(nullptr, nullptr)) {
        if (!xcb_connection_has_error(m_connection))
            m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    }
    ~Desktop() {
        for (const xcb_window_t window : m_windows)
            xcb_destroy_window(m_connection, window);
        xcb_disconnect(m_connection);
    }
    bool ready() const { return m_screen != nullptr; }

    // Ordinary windows the window manager takes in, spread over the screen.
    void openWindows(int count) {
        for (int i = 0; i < count; ++i) {
            const xcb_window_t window = xcb_generate_id(m_connection);
            const std::uint32_t background = 0x303030 + std::uint32_t(i) * 0x020202;
            xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_screen->root,
                              std::int16_t(40 + (i % 10) * 120), std::int16_t(40 + (i / 10) * 120), 200, 150,
                              0, XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual, XCB_CW_BACK_PIXEL,
                              &background);
            xcb_map_window(m_connection, window);
            m_windows.push_back(window);
        }
        xcb_flush(m_connection);
        // Every window is in before the measure starts.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    // The number of windows the window manager lists.
    int managedWindows() {
        auto* atom = xcb_intern_atom_reply(m_connection,
                                           xcb_intern_atom(m_connection, 0, 16, "_NET_CLIENT_LIST"), nullptr);
        if (!atom)
            return 0;
        auto* list = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, m_screen->root, atom->atom, XCB_ATOM_WINDOW, 0, 1024), nullptr);
        const int count = list ? xcb_get_property_value_length(list) / 4 : 0;
        std::free(list);
        std::free(atom);
        return count;
    }
    void movePointer(double turn) {
        const double angle = turn * 2 * M_PI;
        xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_screen->root,
                            std::int16_t(m_screen->width_in_pixels / 2 + 300 * std::cos(angle)),
                            std::int16_t(m_screen->height_in_pixels / 2 + 300 * std::sin(angle)), 0);
        xcb_flush(m_connection);
    }
    // Ctrl+Alt+A: presentation mode on or off.
    void togglePresentation() {
        for (const auto& [code, press] : {std::pair{kControl, true},
                                          {kAlt, true},
                                          {kLetterA, true},
                                          {kLetterA, false},
                                          {kAlt, false},
                                          {kControl, false}})
            xcb_test_fake_input(m_connection, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME,
                                XCB_NONE, 0, 0, 0);
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t* m_connection;
    const xcb_screen_t* m_screen = nullptr;
    std::vector<xcb_window_t> m_windows;
};

// The presentation tool with the halo alone switched on.
void writeHaloSettings(const QTemporaryDir& home) {
    const QString folder = home.path() + "/.config/tavrin-orbel/";
    QDir().mkpath(folder);
    QFile file(folder + "br.com.tavrin.orbel.presentation.plist");
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>showHalo</key><true/><key>showKeys</key><false/><key>showClicks</key><false/>"
               "<key>hideDesktop</key><false/></dict></plist>\n");
}

// The program's share of a core while the pointer goes round, moved `kMovesPerSecond` a second.
double coreShareWhileMoving(Desktop& desktop, qint64 pid) {
    const double before = orbel::bench::processCpuMs(pid);
    const auto start = Clock::now();
    for (int move = 0; move < int(kMovingSeconds * kMovesPerSecond); ++move) {
        desktop.movePointer(move / double(kMovesPerSecond));
        std::this_thread::sleep_until(start + std::chrono::duration<double>((move + 1.0) / kMovesPerSecond));
    }
    const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return (orbel::bench::processCpuMs(pid) - before) / elapsed;
}

void BM_HaloFollowingThePointer(benchmark::State& state) {
    Desktop desktop;
    if (!desktop.ready()) {
        state.SkipWithError("needs an X server");
        return;
    }
    QTemporaryDir home;
    QProcess program;
    // The settings are in place before the program reads them.
    orbel::bench::useScratchHome(home);
    writeHaloSettings(home);
    if (!orbel::bench::startWithOnlyTool(program, ORBEL_PROGRAM, home, "presentation")) {
        state.SkipWithError("the program did not start");
        return;
    }
    QThread::sleep(3);
    desktop.togglePresentation();
    QThread::sleep(1);
    double alone = 0;
    double withWindows = 0;
    for (auto _ : state) {
        alone = coreShareWhileMoving(desktop, program.processId());
        desktop.openWindows(kMoreWindows);
        for (int wait = 0; wait < 100 && desktop.managedWindows() < kMoreWindows; ++wait)
            QThread::msleep(100);
        if (desktop.managedWindows() < kMoreWindows) {
            state.SkipWithError("the window manager did not take the windows in");
            break;
        }
        QThread::sleep(1);
        withWindows = coreShareWhileMoving(desktop, program.processId());
    }
    state.counters["core_alone"] = alone;
    state.counters["core_with_60_windows"] = withWindows;
    state.counters["load_average"] = loadAverage();
    stopProcess(program);
}
BENCHMARK(BM_HaloFollowingThePointer)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
