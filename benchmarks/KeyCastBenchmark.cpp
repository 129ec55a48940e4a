// The key-cast seen from outside, beside screenkey in the same run: a key typed through XTest →
// the bottom of the screen showing a new chip, read back by another X client; and each
// program's resident memory with the mode on. Needs an X server and a session bus:
//   dbus-run-session scripts/with-x11 build/benchmarks/keycast_benchmark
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
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;
using orbel::bench::stopProcess;

// X keycodes of the US layout Xvfb starts with.
constexpr std::uint8_t kControl = 37;
constexpr std::uint8_t kAlt = 64;
constexpr std::uint8_t kLetterA = 38;
constexpr std::uint8_t kLetters[] = {38, 56, 54, 40, 26, 41, 42, 43, 31, 44, 45, 46, 58, 57, 32, 33};
// Rows read up from the bottom edge of the root window. On a screen 1080 pixels high the strip
// starts at row 820, so the screen must be at least this tall.
constexpr int kStripHeight = 260;
// With 16 letters in the table, 40 presses go through it twice and then take the first eight
// again. The entries are all different, so no letter follows itself, even at the wrap.
constexpr int kPresses = 40;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class Watcher {
public:
    Watcher() : m_connection(xcb_connect(nullptr, nullptr)) {
        // xcb_connect returns an object even when it fails, so the failure is read from the
        // connection itself. The screen then stays null, which is what connected() reports. The
        // other methods need it checked first, as strip() dereferences the screen.
        if (!xcb_connection_has_error(m_connection))
            m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    }
    ~Watcher() { xcb_disconnect(m_connection); }
    bool connected() const { return m_screen != nullptr; }

    void key(std::uint8_t keycode, bool press) {
        xcb_test_fake_input(m_connection, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME,
                            XCB_NONE, 0, 0, 0);
        // Without the flush the event could wait in the client's buffer, and the time measured
        // from a press would include that wait.
        xcb_flush(m_connection);
    }
    // The modifier encloses the key. A second modifier can be held around the call, which is how
    // Ctrl+Alt+A is typed.
    void chord(std::uint8_t modifier, std::uint8_t keycode) {
        key(modifier, true);
        key(keycode, true);
        key(keycode, false);
        key(modifier, false);
    }
    // The bottom strip of the screen, where both programs show the keys.
    QByteArray strip() {
        const int y = m_screen->height_in_pixels - kStripHeight;
        // Asking the root window for its image includes the windows shown on top of it, so another
        // program's chip is seen. The call blocks until the server answers, which paces the loops
        // that poll it without a sleep.
        auto* reply =
            xcb_get_image_reply(m_connection,
                                xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_screen->root, 0,
                                              std::int16_t(y), m_screen->width_in_pixels, kStripHeight, ~0u),
                                nullptr);
        if (!reply)
            return {};
        // The bytes are copied because they belong to the reply, freed on the next line.
        QByteArray pixels(reinterpret_cast<const char*>(xcb_get_image_data(reply)),
                          xcb_get_image_data_length(reply));
        std::free(reply);
        return pixels;
    }
    // Waits until the strip stops changing for 60 ms.
    QByteArray settled() {
        // Each difference restarts the 60 ms, so with changes seen at 40 and 90 ms the wait ends
        // at about 150 ms. A strip that never rests is given up after five seconds, and its latest
        // pixels are returned.
        QByteArray last = strip();
        auto stableSince = Clock::now();
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < deadline && msSince(stableSince) < 60) {
            QByteArray now = strip();
            if (now != last) {
                last = now;
                stableSince = Clock::now();
            }
        }
        return last;
    }
    // Milliseconds from the key until the strip differs from `before`; nullopt after a second.
    std::optional<double> timeChange(std::uint8_t keycode, const QByteArray& before) {
        // Control goes down before the clock starts, so only the letter's press is timed. The
        // result is taken once a differing strip has been read back, so it includes the time of
        // that read.
        key(kControl, true);
        const auto start = Clock::now();
        key(keycode, true);
        std::optional<double> result;
        while (msSince(start) < 1000) {
            if (strip() != before) {
                result = msSince(start);
                break;
            }
        }
        // Reached after a timeout too, so no key stays held down into the next press.
        key(keycode, false);
        key(kControl, false);
        return result;
    }

private:
    xcb_connection_t* m_connection;
    const xcb_screen_t* m_screen = nullptr;
};

// The kernel gives VmRSS in kB: a line with "51200 kB" yields 50. A process that has gone, or a
// status without that line, yields 0.
double residentMegabytes(qint64 pid) {
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

// Types Ctrl+letters one after the other, each once the screen has settled.
void measureKeys(benchmark::State& state, Watcher& watcher, qint64 pid) {
    std::vector<double> samples;
    int missed = 0;
    for (auto _ : state) {
        for (int i = 0; i < kPresses; ++i) {
            // The baseline is taken only when the strip is at rest, otherwise the previous chip
            // still changing would be counted as the answer to this key.
            const QByteArray before = watcher.settled();
            if (const auto ms = watcher.timeChange(kLetters[i % std::size(kLetters)], before))
                samples.push_back(*ms);
            else
                ++missed;
        }
    }
    // Presses that showed nothing within the second are left out of the samples, so the quantiles
    // cover only the keys seen and have to be read together with the missed count.
    state.counters["median_ms"] = orbel::bench::quantile(samples, 0.5);
    state.counters["p95_ms"] = orbel::bench::quantile(samples, 0.95);
    state.counters["missed"] = missed;
    state.counters["rss_MB"] = residentMegabytes(pid);
}

void BM_OursKeyToChip(benchmark::State& state) {
    Watcher watcher;
    if (!watcher.connected()) {
        state.SkipWithError("no X server (run under scripts/with-x11)");
        return;
    }
    QTemporaryDir home;
    QProcess program;
    if (!orbel::bench::startWithOnlyTool(program, ORBEL_PROGRAM, home, "presentation")) {
        state.SkipWithError("the program did not start");
        return;
    }
    // The mode's shortcut (Ctrl+Alt+A), typed until a shortcut shows at the bottom.
    bool on = false;
    for (int attempt = 0; attempt < 20 && !on; ++attempt) {
        QThread::msleep(500);
        watcher.key(kControl, true);
        watcher.chord(kAlt, kLetterA);
        watcher.key(kControl, false);
        // The shortcut is tested by its effect: Ctrl with a letter must change the strip. The
        // settled strip is read before timeChange presses anything.
        on = watcher.timeChange(kLetters[1], watcher.settled()).has_value();
    }
    if (!on) {
        state.SkipWithError("the presentation mode did not come on");
        stopProcess(program);
        return;
    }
    measureKeys(state, watcher, program.processId());
    stopProcess(program);
}
// One iteration holds all the presses and the waits between them, so the latency is in the
// counters and not in the benchmark's own time.
BENCHMARK(BM_OursKeyToChip)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ScreenkeyKeyToLabel(benchmark::State& state) {
    Watcher watcher;
    if (!watcher.connected()) {
        state.SkipWithError("no X server (run under scripts/with-x11)");
        return;
    }
    const QString screenkey = QStandardPaths::findExecutable("screenkey");
    if (screenkey.isEmpty()) {
        state.SkipWithError("screenkey is not installed (scripts/install-peers)");
        return;
    }
    QTemporaryDir home;
    // Set in this process before the start, since the child inherits its environment.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    QProcess peer;
    // At the bottom, shortcuts only, as our default.
    peer.start(screenkey, {"--no-systray", "-p", "bottom", "-t", "2", "--mods-only"});
    // This only tells that the process was launched. The loop below types keys until one shows,
    // and nothing is measured before that.
    if (!peer.waitForStarted(5000)) {
        state.SkipWithError("screenkey did not start");
        return;
    }
    bool shows = false;
    for (int attempt = 0; attempt < 20 && !shows; ++attempt) {
        QThread::msleep(500);
        shows = watcher.timeChange(kLetters[1], watcher.settled()).has_value();
    }
    if (!shows) {
        state.SkipWithError("screenkey showed no key");
        stopProcess(peer);
        return;
    }
    measureKeys(state, watcher, peer.processId());
    stopProcess(peer);
}
BENCHMARK(BM_ScreenkeyKeyToLabel)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
