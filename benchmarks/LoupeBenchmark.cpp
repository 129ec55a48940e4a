// The presentation loupe seen from outside: another client repaints a window under the resting
// pointer → the loupe's window showing the new colour, read back by that client; and what the
// program's process (every thread) spends per frame of the 30 a second the loupe reads, the
// pointer resting and then going round, with the loupe's repaints in each counted through DAMAGE
// on its window. Once with xcompmgr running (the loupe reads only its square, from the windows' own
// pixmaps) and once without (it grabs the whole screen). Also what twenty openings leave behind:
// resident memory, threads and descriptors, at once and until they are back near their idle
// figures. Needs an X server and a session bus:
//   dbus-run-session scripts/with-x11 build/benchmarks/loupe_benchmark
#include "support/CpuTime.h"
#include "support/DamageReady.h"
#include "support/OnlyToolProgram.h"
#include "support/Statistics.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <poll.h>

namespace {

using Clock = std::chrono::steady_clock;
using orbel::bench::stopProcess;

// X keycodes of the US layout Xvfb starts with.
constexpr std::uint8_t kControl = 37;
constexpr std::uint8_t kAlt = 64;
constexpr std::uint8_t kLetterZ = 52;
constexpr int kLoupeSide = 280;
constexpr int kRepaints = 30;
constexpr double kRestSeconds = 5;
constexpr double kMovingSeconds = 3;
// Colours the window under the loupe takes in turn (RGB).
constexpr std::uint32_t kColours[] = {0xff0000, 0x0000ff, 0x00c000, 0xffff00, 0x00ffff, 0xff00ff};

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double loadAverage() {
    QFile file("/proc/loadavg");
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').front().toDouble() : -1;
}

class Watcher {
public:
    Watcher() : m_connection(xcb_connect(nullptr, nullptr)) {
        m_error = orbel::bench::readyDamage(m_connection, m_root, m_damageEvent);
        if (m_error.isEmpty())
            m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    }
    ~Watcher() {
        if (m_window)
            xcb_destroy_window(m_connection, m_window);
        xcb_disconnect(m_connection);
    }
    const QString& error() const { return m_error; }

    bool compositorRuns() {
        auto* atom = xcb_intern_atom_reply(m_connection,
                                           xcb_intern_atom(m_connection, 0, 13, "_NET_WM_CM_S0"), nullptr);
        if (!atom)
            return false;
        auto* owner = xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, atom->atom), nullptr);
        const bool runs = owner && owner->owner != XCB_NONE;
        std::free(owner);
        std::free(atom);
        return runs;
    }

    // A plain window of this client in the middle of the screen, the pointer on its centre.
    void showWindow() {
        m_window = xcb_generate_id(m_connection);
        const std::uint32_t values[] = {kColours[0], 1};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_root, 420, 150, 600, 600, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_connection, m_window);
        xcb_warp_pointer(m_connection, XCB_NONE, m_root, 0, 0, 0, 0, 720, 450);
        xcb_flush(m_connection);
    }
    // The pointer on a circle of 150 pixels around the window's centre, at `turn` (0 to 1).
    void movePointer(double turn) {
        const double angle = turn * 2 * M_PI;
        xcb_warp_pointer(m_connection, XCB_NONE, m_root, 0, 0, 0, 0,
                         static_cast<std::int16_t>(720 + 150 * std::cos(angle)),
                         static_cast<std::int16_t>(450 + 150 * std::sin(angle)));
        xcb_flush(m_connection);
    }
    void repaint(std::uint32_t colour) {
        xcb_change_window_attributes(m_connection, m_window, XCB_CW_BACK_PIXEL, &colour);
        xcb_clear_area(m_connection, 0, m_window, 0, 0, 0, 0);
        xcb_flush(m_connection);
    }
    void chord() {
        for (const auto& [code, press] : {std::pair{kControl, true},
                                          {kAlt, true},
                                          {kLetterZ, true},
                                          {kLetterZ, false},
                                          {kAlt, false},
                                          {kControl, false}})
            xcb_test_fake_input(m_connection, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME,
                                XCB_NONE, 0, 0, 0);
        xcb_flush(m_connection);
    }
    // The shown 280 × 280 top-level window, which only the loupe is.
    xcb_window_t findLoupe() {
        auto* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
        if (!tree)
            return XCB_NONE;
        xcb_window_t found = XCB_NONE;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
            auto* geometry =
                xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, children[i]), nullptr);
            auto* attributes = xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr);
            if (geometry && attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                geometry->width == kLoupeSide && geometry->height == kLoupeSide)
                found = children[i];
            std::free(geometry);
            std::free(attributes);
        }
        std::free(tree);
        return found;
    }
    // A pixel of the loupe's window, up and left of the cursor drawn at its centre (RGB).
    std::optional<std::uint32_t> loupePixel(xcb_window_t loupe) {
        auto* reply = xcb_get_image_reply(
            m_connection, xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, loupe, 80, 80, 1, 1, ~0u),
            nullptr);
        if (!reply)
            return std::nullopt;
        std::optional<std::uint32_t> pixel;
        if (xcb_get_image_data_length(reply) >= 4)
            pixel = *reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply)) & 0xffffff;
        std::free(reply);
        return pixel;
    }
    void watchDamage(xcb_window_t window) {
        m_damage = xcb_generate_id(m_connection);
        xcb_damage_create(m_connection, m_damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(m_connection);
    }
    // Repaints of the watched window over `seconds`, each reported as the window's damage goes
    // from none to some and taken back at once.
    int drawnFrames(double seconds) {
        int frames = 0;
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < deadline) {
            pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&descriptor, 1, 10);
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                if ((event->response_type & 0x7f) == m_damageEvent + XCB_DAMAGE_NOTIFY) {
                    ++frames;
                    xcb_damage_subtract(m_connection, m_damage, XCB_NONE, XCB_NONE);
                }
                std::free(event);
            }
            xcb_flush(m_connection);
        }
        return frames;
    }

private:
    xcb_connection_t* m_connection;
    QString m_error;
    xcb_window_t m_root = XCB_NONE;
    std::uint8_t m_damageEvent = 0;
    const xcb_screen_t* m_screen = nullptr;
    xcb_window_t m_window = XCB_NONE;
    xcb_damage_damage_t m_damage = XCB_NONE;
};

void measureLoupe(benchmark::State& state, bool withCompositor) {
    Watcher watcher;
    if (!watcher.error().isEmpty()) {
        state.SkipWithError(watcher.error().toStdString().c_str());
        return;
    }
    QProcess compositor;
    if (withCompositor) {
        const QString xcompmgr = QStandardPaths::findExecutable("xcompmgr");
        if (xcompmgr.isEmpty()) {
            state.SkipWithError("xcompmgr is not installed (scripts/install-deps)");
            return;
        }
        compositor.start(xcompmgr, {});
        for (int i = 0; i < 100 && !watcher.compositorRuns(); ++i)
            QThread::msleep(100);
    }
    if (watcher.compositorRuns() != withCompositor) {
        state.SkipWithError(withCompositor ? "xcompmgr did not start" : "a compositor runs already");
        stopProcess(compositor);
        return;
    }
    watcher.showWindow();

    QTemporaryDir home;
    QProcess program;
    if (!orbel::bench::startWithOnlyTool(program, ORBEL_PROGRAM, home, "presentation")) {
        state.SkipWithError("the program did not start");
        stopProcess(compositor);
        return;
    }
    // The loupe's shortcut (Ctrl+Alt+Z), typed until the loupe shows the window's colour.
    xcb_window_t loupe = XCB_NONE;
    for (int attempt = 0; attempt < 20 && !loupe; ++attempt) {
        QThread::msleep(500);
        watcher.chord();
        for (int wait = 0; wait < 20 && !loupe; ++wait) {
            QThread::msleep(50);
            const xcb_window_t found = watcher.findLoupe();
            if (found && watcher.loupePixel(found) == kColours[0])
                loupe = found;
        }
    }
    if (!loupe) {
        state.SkipWithError("the loupe did not open");
        stopProcess(program);
        stopProcess(compositor);
        return;
    }
    watcher.watchDamage(loupe);

    std::vector<double> samples;
    int missed = 0;
    double cpuPerFrame = 0;
    double cpuPerMovingFrame = 0;
    int frames = 0;
    int movingFrames = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRepaints; ++i) {
            // Never the first colour again: a loupe that kept its first picture shows no change.
            const std::uint32_t colour = kColours[1 + i % (std::size(kColours) - 1)];
            watcher.repaint(colour);
            const auto start = Clock::now();
            bool seen = false;
            while (msSince(start) < 1000 && !seen)
                seen = watcher.loupePixel(loupe) == colour;
            if (seen)
                samples.push_back(msSince(start));
            else
                ++missed;
        }
        // The pointer resting, nothing changing: what each frame costs the program.
        watcher.drawnFrames(0.2);
        const double cpuBefore = orbel::bench::processCpuMs(program.processId());
        frames = watcher.drawnFrames(kRestSeconds);
        // Per frame of the 30 a second the loupe reads, drawn or not.
        cpuPerFrame = (orbel::bench::processCpuMs(program.processId()) - cpuBefore) / (kRestSeconds * 30);

        // The pointer going round once a second, moved every 10 ms: every frame is new.
        const double movingBefore = orbel::bench::processCpuMs(program.processId());
        const auto start = Clock::now();
        movingFrames = 0;
        while (msSince(start) < kMovingSeconds * 1000) {
            watcher.movePointer(msSince(start) / 1000);
            movingFrames += watcher.drawnFrames(0.01);
        }
        cpuPerMovingFrame =
            (orbel::bench::processCpuMs(program.processId()) - movingBefore) / (kMovingSeconds * 30);
    }
    state.counters["median_ms"] = orbel::bench::quantile(samples, 0.5);
    state.counters["p95_ms"] = orbel::bench::quantile(samples, 0.95);
    state.counters["missed"] = missed;
    state.counters["repaints_per_s"] = frames / kRestSeconds;
    state.counters["repaints_per_s_moving"] = movingFrames / kMovingSeconds;
    state.counters["cpu_ms_per_frame"] = cpuPerFrame;
    state.counters["cpu_ms_per_frame_moving"] = cpuPerMovingFrame;
    state.counters["load_average"] = loadAverage();
    stopProcess(program);
    stopProcess(compositor);
}

// Resident memory in MB, threads and open descriptors of a process.
struct Footprint {
    double residentMb = 0;
    int threads = 0;
    int descriptors = 0;
};
Footprint footprintOf(qint64 pid) {
    Footprint footprint;
    QFile status(QString("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                footprint.residentMb = line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
        }
    }
    footprint.threads =
        int(QDir(QString("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
    footprint.descriptors =
        int(QDir(QString("/proc/%1/fd").arg(pid)).entryList(QDir::Files | QDir::System).size());
    return footprint;
}

void BM_LoupeOpenedTwentyTimes(benchmark::State& state) {
    constexpr int kOpenings = 20;
    constexpr double kMostMbAboveIdle = 15;
    constexpr int kSettleSeconds = 60;
    Watcher watcher;
    if (!watcher.error().isEmpty()) {
        state.SkipWithError(watcher.error().toStdString().c_str());
        return;
    }
    watcher.showWindow();
    QTemporaryDir home;
    QProcess program;
    if (!orbel::bench::startWithOnlyTool(program, ORBEL_PROGRAM, home, "presentation")) {
        state.SkipWithError("the program did not start");
        return;
    }
    // What the start-up borrowed (Qt's pooled threads) has gone by then.
    QThread::sleep(40);
    const Footprint idle = footprintOf(program.processId());
    Footprint closed;
    Footprint settled;
    int settleSeconds = -1;
    for (auto _ : state) {
        for (int opening = 0; opening < kOpenings; ++opening) {
            watcher.chord();
            xcb_window_t loupe = XCB_NONE;
            for (int wait = 0; wait < 100 && !loupe; ++wait) {
                QThread::msleep(50);
                loupe = watcher.findLoupe();
            }
            if (!loupe) {
                state.SkipWithError("the loupe did not open");
                stopProcess(program);
                return;
            }
            for (int move = 0; move < 30; ++move) {
                watcher.movePointer(move / 30.0);
                QThread::msleep(20);
            }
            watcher.chord();
            for (int wait = 0; wait < 100 && watcher.findLoupe(); ++wait)
                QThread::msleep(50);
        }
        closed = footprintOf(program.processId());
        for (int second = 0; second <= kSettleSeconds; ++second) {
            settled = footprintOf(program.processId());
            if (settled.residentMb <= idle.residentMb + kMostMbAboveIdle && settled.threads <= idle.threads &&
                settled.descriptors <= idle.descriptors) {
                settleSeconds = second;
                break;
            }
            QThread::sleep(1);
        }
    }
    state.counters["idle_MB"] = idle.residentMb;
    state.counters["closed_MB"] = closed.residentMb;
    state.counters["settled_MB"] = settled.residentMb;
    state.counters["idle_threads"] = idle.threads;
    state.counters["closed_threads"] = closed.threads;
    state.counters["settled_threads"] = settled.threads;
    state.counters["idle_fds"] = idle.descriptors;
    state.counters["closed_fds"] = closed.descriptors;
    state.counters["settled_fds"] = settled.descriptors;
    // -1: not back within the minute.
    state.counters["settle_s"] = settleSeconds;
    state.counters["load_average"] = loadAverage();
    stopProcess(program);
}
BENCHMARK(BM_LoupeOpenedTwentyTimes)->Iterations(1)->Unit(benchmark::kSecond);

void BM_LoupeWithCompositor(benchmark::State& state) {
    measureLoupe(state, true);
}
BENCHMARK(BM_LoupeWithCompositor)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LoupeWithoutCompositor(benchmark::State& state) {
    measureLoupe(state, false);
}
BENCHMARK(BM_LoupeWithoutCompositor)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
