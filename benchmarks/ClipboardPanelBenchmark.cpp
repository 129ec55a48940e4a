// The clipboard history panel on a real X server with 10,000 entries (a hundred of them pinned),
// watched from outside through a second X connection: Shift+Super+V → the panel mapped and
// painted, a typed letter → the filtered list painted and the CPU time it cost; and the same for
// CopyQ with 10,000 entries, in the same run, in its main window and in its tray menu. Last, the
// real program as a user runs it, every tool on, over 500 unpinned and 9,500 pinned entries: the
// CPU time of its whole process, every thread, per typed letter.
// scripts/with-x11 build/benchmarks/clipboard_panel_benchmark
#include "benchmarks/support/ClipboardHistoryFixture.h"
#include "benchmarks/support/CopyQPeer.h"
#include "benchmarks/support/CpuTime.h"
#include "benchmarks/support/ScratchHome.h"
#include "benchmarks/support/Statistics.h"
#include "benchmarks/support/X11PaintWatcher.h"

#include "clipboard-history/AppSettings.h"
#include "clipboard-history/ClipboardMonitor.h"
#include "clipboard-history/GlobalHotKey.h"
#include "clipboard-history/HistoryIndex.h"
#include "clipboard-history/HistoryStore.h"
#include "clipboard-history/PanelController.h"
#include "clipboard-history/PasteService.h"

#include "OrbelCore/AppContext.h"
#include "OrbelCore/Orbel.h"
#include "Platform/Linux/LinuxPlatform.h"
#include "Platform/Services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

namespace {

using namespace std::chrono_literals;
using namespace orbel;
using bench::Clock;
using bench::X11PaintWatcher;

constexpr int kEntries = 10000;
constexpr int kOpens = 20;
// Each open types "pd" letter by letter: "p" keeps links, files and some texts, "pd" only the
// files, so both letters change the top of the list in either program.
const std::vector<xcb_keysym_t> kLetters{XK_p, XK_d};
const QString kTyped = "pd";
const std::vector<xcb_keysym_t> kHotKey{XK_Shift_L, XK_Super_L, XK_v};
// The list has been drawn once drawing of list-sized rectangles pauses this long: longer than
// a search that holds up the drawing, shorter than anything a user would wait for.
constexpr auto kQuiet = 1000ms;
constexpr int kListHeight = 100;
// The tray menu narrows to a few rows; its filter line alone is shorter than this.
constexpr int kMenuListHeight = 40;

QString g_home;

// Runs `work` on a thread of its own while this thread's event loop keeps the program drawing.
template <typename Work> auto whileEventLoopRuns(Work work) -> decltype(work()) {
    std::atomic<bool> done{false};
    decltype(work()) result{};
    std::thread thread([&] {
        result = work();
        done = true;
        QMetaObject::invokeMethod(
            qApp, [] {}, Qt::QueuedConnection);
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    thread.join();
    return result;
}

void settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

struct Samples {
    std::vector<double> values;
    void add(double value) { values.push_back(value); }
    double at(double q) const { return bench::quantile(values, q); }
    void report(benchmark::State& state, const std::string& name) {
        state.counters[name + " median ms"] = at(0.5);
        state.counters[name + " p95 ms"] = at(0.95);
    }
};

// A typed letter's wait for its drawing, with the CPU time the program spent meanwhile.
struct Keystrokes {
    Samples painted;
    Samples cpu;
    // The parts of it spent by the process's threads, where they are told apart, by thread name
    // (threads of one name together): which thread a letter wakes, and for how long.
    std::map<QString, Samples> threadCpu;
    int letters = 0;
    void addThreads(const QHash<qint64, bench::ThreadCpu>& before,
                    const QHash<qint64, bench::ThreadCpu>& after) {
        std::map<QString, double> spent;
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            spent[it->name] += it->ms - before.value(it.key(), {it->name, 0}).ms;
        // A name first seen now had no time in the letters before.
        for (auto& [name, samples] : threadCpu)
            spent.try_emplace(name, 0);
        for (const auto& [name, ms] : spent) {
            auto [it, added] = threadCpu.try_emplace(name);
            if (added)
                it->second.values.assign(std::size_t(letters), 0);
            it->second.add(ms);
        }
        ++letters;
    }
    void report(benchmark::State& state, const std::string& name) {
        painted.report(state, name + "→painted");
        cpu.report(state, name + " CPU");
        for (const auto& [thread, samples] : threadCpu) {
            if (samples.at(0.95) >= 0.05)
                state.counters[name + " " + thread.toStdString() + " thread CPU median ms"] = samples.at(0.5);
        }
    }
};

QString loadAverage() {
    QFile file("/proc/loadavg");
    file.open(QIODevice::ReadOnly);
    return "load average " + QString::fromLatin1(file.readAll()).section(' ', 0, 2);
}

void BM_Ours(benchmark::State& state) {
    X11PaintWatcher watcher;
    if (!watcher.problem().isEmpty()) {
        state.SkipWithError(watcher.problem().toStdString().c_str());
        return;
    }
    const QString folder = Orbel::dataDirectory("Ambrix");
    bench::writeClipboardHistory(folder, kEntries);
    for (auto _ : state) {
        // The tool's own parts wired as it wires them, with room for every entry: the settings
        // keep at most 500 unpinned entries, the store itself takes any number.
        AppContext context;
        auto& settings = context.model<ambrix::AppSettings>();
        QElapsedTimer launch;
        launch.start();
        ambrix::HistoryStore store(folder, [] { return kEntries; });
        bench::loadHistory(store);
        state.counters["load at start ms"] = double(launch.nsecsElapsed()) / 1e6;
        if (store.items().size() != kEntries) {
            state.SkipWithError("not every entry loaded");
            return;
        }
        ambrix::ClipboardMonitor monitor(store, settings, context.toast());
        ambrix::PasteService paste(store, monitor, settings, context.toast());
        ambrix::PanelController controller(store, settings, paste);
        ambrix::PanelController* panel = &controller;
        ambrix::GlobalHotKey hotKey;
        hotKey.onPressed = [panel] { panel->isVisible() ? panel->close() : panel->show(); };
        if (!hotKey.registerKey(settings.hotKey())) {
            state.SkipWithError("the shortcut could not be registered");
            return;
        }
        watcher.watch(xcb_window_t(panel->window()->winId()));
        settle();

        Samples mapped, painted;
        Keystrokes keystroke;
        double firstOpen = 0;
        for (int open = 0; open <= kOpens; ++open) {
            const auto shown = whileEventLoopRuns([&] {
                const auto since = Clock::now();
                watcher.type(kHotKey);
                return watcher.awaitShown(since, 5s);
            });
            if (!shown) {
                state.SkipWithError("the shortcut did not show the panel");
                return;
            }
            // The first open decodes the thumbnails it shows; later ones find them decoded.
            if (open == 0) {
                firstOpen = shown->paintedMs;
            } else {
                mapped.add(shown->mappedMs);
                painted.add(shown->paintedMs);
            }
            settle();
            QString typed;
            for (xcb_keysym_t letter : kLetters) {
                // The panel runs on this thread; the watcher waits on another.
                const double cpuBefore = bench::threadCpuMs();
                const auto drawn = whileEventLoopRuns([&] {
                    const auto since = Clock::now();
                    watcher.type({letter});
                    return watcher.awaitPaintsSettled(since, kQuiet, 5s, kListHeight);
                });
                const double cpu = bench::threadCpuMs() - cpuBefore;
                typed += QChar(char(letter));
                if (!drawn || panel->model().query() != typed) {
                    state.SkipWithError("the typed letters did not reach the panel's search");
                    return;
                }
                if (open > 0) {
                    keystroke.painted.add(*drawn);
                    keystroke.cpu.add(cpu);
                }
            }
            const bool hidden = whileEventLoopRuns([&] {
                watcher.type(kHotKey);
                return watcher.awaitUnmapped(5s);
            });
            if (!hidden) {
                state.SkipWithError("the shortcut did not close the panel");
                return;
            }
            settle();
        }
        state.counters["first open ms"] = firstOpen;
        mapped.report(state, "shortcut→mapped");
        painted.report(state, "shortcut→painted");
        keystroke.report(state, "keystroke");
        state.counters["peak RSS MB"] = bench::peakResidentMB();
    }
    state.SetLabel(loadAverage().toStdString());
}
BENCHMARK(BM_Ours)->Iterations(1)->Unit(benchmark::kMillisecond);

// The window `find` gives, asked again for up to five seconds.
template <typename Find> std::optional<xcb_window_t> awaitWindow(Find find) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (const std::optional<xcb_window_t> window = find())
            return window;
        std::this_thread::sleep_for(50ms);
    }
    return std::nullopt;
}

// CopyQ started, filled with the same entries and its main window found; the process that
// draws it, or nothing after reporting why.
std::optional<qint64> startCopyQ(benchmark::State& state, bench::CopyQPeer& copyq, X11PaintWatcher& watcher) {
    const auto fail = [&](const QString& why) {
        state.SkipWithError(why.toStdString().c_str());
        return std::nullopt;
    };
    if (!bench::CopyQPeer::installed())
        return fail("copyq is not installed (scripts/install-peers): ours measured alone");
    if (!watcher.problem().isEmpty())
        return fail(watcher.problem());
    if (!copyq.start())
        return fail(copyq.problem());
    if (!copyq.fill(kEntries, bench::storedThumbnail(Orbel::dataDirectory("Ambrix"))))
        return fail(copyq.problem());
    if (!copyq.run({"show"}))
        return fail(copyq.problem());
    const std::optional<xcb_window_t> window = awaitWindow([&] { return watcher.findClient("copyq"); });
    if (!window)
        return fail("copyq's window did not appear");
    const std::optional<qint64> pid = watcher.processOf(*window);
    if (!pid)
        return fail("copyq's window names no process");
    watcher.watch(*window);
    copyq.run({"hide"});
    watcher.awaitUnmapped(5s);
    return pid;
}

// Types the letters into what `watcher` watches, each timed until its drawing settles, with the
// CPU time `pid` spent meanwhile; false when a letter drew nothing.
bool typeLetters(X11PaintWatcher& watcher, qint64 pid, Keystrokes* samples, int minHeight) {
    for (xcb_keysym_t letter : kLetters) {
        const double cpuBefore = bench::processCpuMs(pid);
        const auto threadsBefore = bench::threadsCpuMs(pid);
        const auto drawn = whileEventLoopRuns([&] {
            const auto typedAt = Clock::now();
            watcher.type({letter});
            return watcher.awaitPaintsSettled(typedAt, kQuiet, 5s, minHeight);
        });
        if (!drawn)
            return false;
        if (samples) {
            samples->painted.add(*drawn);
            samples->cpu.add(bench::processCpuMs(pid) - cpuBefore);
            samples->addThreads(threadsBefore, bench::threadsCpuMs(pid));
        }
    }
    return true;
}

// CopyQ's tray menu (`copyq menu`), which filters its entries as letters are typed into it; why
// not, or nothing when measured.
std::optional<QString> measureTrayMenu(benchmark::State& state, bench::CopyQPeer& copyq,
                                       X11PaintWatcher& watcher, qint64 pid) {
    Keystrokes keystroke;
    for (int open = 0; open <= kOpens; ++open) {
        if (!copyq.run({"menu"}))
            return copyq.problem();
        const std::optional<xcb_window_t> menu = awaitWindow([&] { return watcher.findPopup("copyq"); });
        if (!menu)
            return "copyq menu showed no menu";
        watcher.watch(*menu);
        whileEventLoopRuns([&] { return watcher.awaitPaintsSettled(Clock::now(), kQuiet, 1s); });
        if (!typeLetters(watcher, pid, open > 0 ? &keystroke : nullptr, kMenuListHeight))
            return "copyq's menu drew nothing for a typed letter";
        watcher.type({XK_Escape});
        if (!whileEventLoopRuns([&] { return watcher.awaitUnmapped(5s); }))
            return "Escape did not close copyq's menu";
    }
    keystroke.report(state, "menu keystroke");
    return std::nullopt;
}

void BM_CopyQ(benchmark::State& state) {
    X11PaintWatcher watcher;
    QTemporaryDir home;
    bench::CopyQPeer copyq(home.path());
    const auto fail = [&](const QString& why) { state.SkipWithError(why.toStdString().c_str()); };
    const std::optional<qint64> pid = startCopyQ(state, copyq, watcher);
    if (!pid)
        return;

    for (auto _ : state) {
        Samples mapped, painted, search;
        Keystrokes keystroke;
        for (int open = 0; open <= kOpens; ++open) {
            std::unique_ptr<QProcess> command;
            const auto since = Clock::now();
            command = copyq.launch({"show"});
            const auto shown = whileEventLoopRuns([&] { return watcher.awaitShown(since, 5s); });
            command->waitForFinished(5000);
            if (!shown)
                return fail("copyq show did not show its window");
            if (open > 0) {
                mapped.add(shown->mappedMs);
                painted.add(shown->paintedMs);
            }
            whileEventLoopRuns(
                [&] { return watcher.awaitPaintsSettled(Clock::now(), kQuiet, 1s, kListHeight); });
            if (!typeLetters(watcher, *pid, open > 0 ? &keystroke : nullptr, kListHeight))
                return fail("copyq drew nothing for a typed letter");
            const auto filter = copyq.run({"eval", "print(filter())"});
            if (!filter || *filter != kTyped)
                return fail("the typed letters did not reach copyq's filter");
            // Its own clock around a search of all entries, without the command line's start.
            const auto searched = copyq.run(
                {"eval", "filter(''); var t = Date.now(); filter('pd'); print(Date.now() - t); filter('')"});
            if (searched && open > 0)
                search.add(searched->toDouble());
            copyq.run({"hide"});
            if (!whileEventLoopRuns([&] { return watcher.awaitUnmapped(5s); }))
                return fail("copyq hide did not hide its window");
        }
        mapped.report(state, "show→mapped");
        painted.report(state, "show→painted");
        keystroke.report(state, "keystroke");
        search.report(state, "filter() of all");
        if (const auto problem = measureTrayMenu(state, copyq, watcher, *pid))
            return fail(*problem);
    }
    state.SetLabel(loadAverage().toStdString());
}
BENCHMARK(BM_CopyQ)->Iterations(1)->Unit(benchmark::kMillisecond);

// The history a long-used program holds at its limit: the 500 most recent entries unpinned, the
// 9,500 older ones pinned.
void writePinnedMostly(const QString& folder) {
    constexpr int kUnpinned = 500;
    bench::writeClipboardHistory(folder, kEntries);
    QFile index(folder + "/history.json");
    if (!index.open(QIODevice::ReadOnly))
        return;
    ambrix::HistoryIndex::Decoded decoded = ambrix::HistoryIndex::decode(index.readAll());
    index.close();
    for (qsizetype i = kUnpinned; i < decoded.items.size(); ++i)
        decoded.items[i].pinned = true;
    if (index.open(QIODevice::WriteOnly | QIODevice::Truncate))
        index.write(ambrix::HistoryIndex::encode(decoded.items));
}

// The program's own mapped window (the history panel, the only one it shows here), if there is one.
std::optional<xcb_window_t> panelOf(X11PaintWatcher& watcher, qint64 pid) {
    for (const auto& find : {&X11PaintWatcher::findPopup, &X11PaintWatcher::findClient}) {
        const std::optional<xcb_window_t> window = (watcher.*find)("tavrin");
        if (window && watcher.processOf(*window) == pid)
            return window;
    }
    return std::nullopt;
}

void BM_Program(benchmark::State& state) {
    X11PaintWatcher watcher;
    if (!watcher.problem().isEmpty()) {
        state.SkipWithError(watcher.problem().toStdString().c_str());
        return;
    }
    writePinnedMostly(Orbel::dataDirectory("Ambrix"));
    // A user who has launched it before: no settings window at the start.
    const QString settings =
        qEnvironmentVariable("XDG_CONFIG_HOME") + "/tavrin-orbel/br.com.tavrin.orbel.plist";
    QDir().mkpath(QFileInfo(settings).path());
    QFile plist(settings);
    if (plist.open(QIODevice::WriteOnly | QIODevice::Truncate))
        plist.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                    "<key>hasLaunched</key><true/></dict></plist>\n");
    plist.close();
    QProcess bus;
    bus.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
    if (!bus.waitForStarted(5000) || !bus.waitForReadyRead(5000)) {
        state.SkipWithError("dbus-daemon did not start");
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromUtf8(bus.readLine()).trimmed());
    environment.remove("QT_QPA_PLATFORM");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProgram(ORBEL_PROGRAM);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    program.start();
    const auto stop = [&] {
        program.terminate();
        if (!program.waitForFinished(10000))
            program.kill();
        program.waitForFinished();
        bus.kill();
        bus.waitForFinished();
    };
    if (!program.waitForStarted()) {
        state.SkipWithError("the program did not start");
        return;
    }
    const qint64 pid = program.processId();
    // The shortcut typed until the program holds it and shows its panel.
    std::optional<xcb_window_t> panel;
    for (int attempt = 0; attempt < 60 && !panel; ++attempt) {
        watcher.type(kHotKey);
        panel = awaitWindow([&] { return panelOf(watcher, pid); });
    }
    if (!panel) {
        stop();
        state.SkipWithError("the program never showed its history panel");
        return;
    }
    watcher.watch(*panel);
    watcher.type(kHotKey);
    watcher.awaitUnmapped(5s);
    Keystrokes keystroke;
    for (auto _ : state) {
        for (int open = 0; open <= kOpens; ++open) {
            const auto since = Clock::now();
            watcher.type(kHotKey);
            if (!watcher.awaitShown(since, 5s)) {
                stop();
                state.SkipWithError("the shortcut did not show the panel");
                return;
            }
            watcher.awaitPaintsSettled(Clock::now(), kQuiet, 5s);
            if (!typeLetters(watcher, pid, open > 0 ? &keystroke : nullptr, kListHeight)) {
                stop();
                state.SkipWithError("a typed letter drew nothing");
                return;
            }
            watcher.type(kHotKey);
            if (!watcher.awaitUnmapped(5s)) {
                stop();
                state.SkipWithError("the shortcut did not close the panel");
                return;
            }
        }
        keystroke.report(state, "program keystroke (every thread)");
    }
    stop();
    state.SetLabel(loadAverage().toStdString());
}
BENCHMARK(BM_Program)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    orbel::bench::useScratchHome(home);
    QApplication app(argc, argv);
    // A blinking cursor would draw in the middle of a measurement.
    QApplication::setCursorFlashTime(0);
    orbel::platform::linuxbackend::installLinuxPlatform();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    orbel::platform::Services::clear();
    return 0;
}
