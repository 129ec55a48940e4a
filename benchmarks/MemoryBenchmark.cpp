// The real program's resident size around one area capture with the sensitive-data check on,
// every tool on: taken once it has settled after its start, then every half second for 60 s
// after the capture, read from /proc as a user's system monitor reads it. And, idle with every tool
// on and a tray (trayer) holding the icons, its resident and proportional memory and wake-ups a
// second beside Flameshot and CopyQ started the same way in the same run (scripts/install-peers).
// And its resident and proportional memory with 10,000 clipboard-history entries after the panel
// has been opened 20 times with Shift+Super+V, a letter typed and the list paged down each time.
// And its resident size after twenty captures on the varal and once "Limpar o varal" emptied it,
// and its cost once the pointer has swept down thirty tall cards and left them.
// ORBEL_XVFB_SCREEN=2560x1440x24 dbus-run-session scripts/with-x11 build/benchmarks/memory_benchmark
#include "benchmarks/support/ClipboardHistoryFixture.h"
#include "benchmarks/support/DesktopWithText.h"
#include "benchmarks/support/ProcessCost.h"
#include "benchmarks/support/RunBenchmarks.h"
#include "benchmarks/support/ScratchHome.h"
#include "benchmarks/support/TrayHost.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "OrbelCore/Orbel.h"
#include "Platform/Linux/LinuxPlatform.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <optional>

#include <unistd.h>

namespace {

constexpr double kSampleSeconds = 60;
constexpr int kSampleEveryMs = 500;
constexpr double kAimMB = 150;
const char* kPlistHead = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
)";

void writePlist(const QString& path, const QString& entries) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(kPlistHead);
    file.write(("<plist version=\"1.0\"><dict>" + entries + "</dict></plist>\n").toUtf8());
}

// Every tool stays on (their default); the first launch's settings window and the capture's
// sound stay off, and a selection is delivered at once, sensitive-data check included.
void writeSettings() {
    const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME") + "/tavrin-orbel/";
    writePlist(folder + "br.com.tavrin.orbel.plist", "<key>hasLaunched</key><true/>");
    writePlist(folder + "br.com.tavrin.orbel.vistrel.plist",
               "<key>hasCompletedOnboarding</key><true/><key>playSound</key><false/>"
               "<key>detectSensitive</key><true/><key>afterSelection</key><string>immediate</string>");
}

// The process's proportional share of the memory it has in its pages (shared pages divided among
// the processes that map them), from /proc/<pid>/smaps_rollup.
std::optional<double> proportionalMB(qint64 pid) {
    QFile rollup(QString("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : rollup.readAll().split('\n'))
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').front().toDouble() / 1024;
    return std::nullopt;
}

std::optional<double> residentMB(qint64 pid) {
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    return std::nullopt;
}

QString loadAverage() {
    QFile file("/proc/loadavg");
    file.open(QIODevice::ReadOnly);
    return "load average " + QString::fromLatin1(file.readAll()).section(' ', 0, 2);
}

// Waits with this process's windows drawn, costing no CPU meanwhile.
void pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool xdotool(const QStringList& arguments) {
    QProcess process;
    process.start("xdotool", arguments);
    return process.waitForFinished(5000) && process.exitCode() == 0;
}

// Whether the program shows a window (the capture overlay) now.
bool showsWindow(qint64 pid) {
    QProcess process;
    process.start("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)});
    return process.waitForFinished(5000) && !process.readAllStandardOutput().trimmed().isEmpty();
}

// The resident size once it moved less than 1 MB over ten seconds (at most 60 s): on a loaded
// machine the program's start can rest for seconds between its stages.
double settledResidentMB(qint64 pid) {
    constexpr std::size_t kReadings = 6; // two seconds apart
    std::deque<double> recent;
    for (int waited = 0; waited < 60; waited += 2) {
        pause(2000);
        recent.push_back(residentMB(pid).value_or(0));
        if (recent.size() > kReadings)
            recent.pop_front();
        const auto [least, most] = std::minmax_element(recent.begin(), recent.end());
        if (recent.size() == kReadings && *most - *least < 1)
            break;
    }
    return recent.back();
}

// Waits, drawing our windows, until the program shows a window or none; false after 15 s.
bool awaitShowing(qint64 pid, bool shown) {
    QElapsedTimer wait;
    wait.start();
    while (showsWindow(pid) != shown) {
        if (wait.elapsed() > 15000)
            return false;
        pause(50);
    }
    return true;
}

void stopProgram(QProcess& program) {
    program.terminate();
    if (!program.waitForFinished(5000)) {
        program.kill();
        program.waitForFinished();
    }
}

// The resident size every half second for the sampling time: seconds, MB.
using Samples = std::vector<std::pair<double, double>>;
Samples sampleResident(qint64 pid) {
    QElapsedTimer clock;
    clock.start();
    Samples samples;
    while (clock.elapsed() < kSampleSeconds * 1000) {
        pause(kSampleEveryMs);
        samples.emplace_back(double(clock.elapsed()) / 1000, residentMB(pid).value_or(0));
    }
    return samples;
}

// The first sample at or after `seconds`.
double residentAt(const Samples& samples, double seconds) {
    for (const auto& [when, mb] : samples)
        if (when >= seconds)
            return mb;
    return samples.back().second;
}

// Whether an X server runs the benchmark; else it is skipped, saying so.
bool onX11(benchmark::State& state) {
    if (QGuiApplication::platformName() == "xcb")
        return true;
    state.SkipWithError("needs an X server: dbus-run-session scripts/with-x11 ...");
    return false;
}

// Starts the program; false, the benchmark skipped, when it did not start.
bool startProgram(QProcess& program, benchmark::State& state) {
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(ORBEL_PROGRAM, QStringList());
    if (program.waitForStarted(5000))
        return true;
    state.SkipWithError("the program did not start");
    return false;
}

// A screen full of text for the capture to read, drawn by this process.
class Backdrop : public QWidget {
public:
    Backdrop() : m_image(orbel::bench::desktopWithText()) {
        setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        setGeometry(QGuiApplication::primaryScreen()->geometry());
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, m_image); }

private:
    QImage m_image;
};

void BM_ResidentSizeAroundACaptureWithSensitiveCheck(benchmark::State& state) {
    if (!onX11(state))
        return;
    for (auto _ : state) {
        QTemporaryDir home;
        orbel::bench::useScratchHome(home);
        writeSettings();
        Backdrop backdrop;
        backdrop.show();
        pause(500);

        QProcess program;
        if (!startProgram(program, state))
            return;
        const qint64 pid = program.processId();
        const double before = settledResidentMB(pid);

        const double proportionalBefore = proportionalMB(pid).value_or(-1);

        xdotool({"key", "ctrl+shift+4"});
        QElapsedTimer wait;
        wait.start();
        while (!showsWindow(pid) && wait.elapsed() < 10000)
            pause(50);
        if (!showsWindow(pid)) {
            state.SkipWithError("Ctrl+Shift+4 showed no overlay");
            program.kill();
            program.waitForFinished();
            return;
        }
        // An area over the message list, the reading pane and the terminal.
        xdotool({"mousemove", "300", "120", "mousedown", "1", "mousemove", "900", "600", "mousemove", "1700",
                 "1200", "mouseup", "1"});

        const Samples samples = sampleResident(pid);
        double peak = 0;
        double underAimAfterPeak = -1; // seconds; -1 while not under the aim since the peak
        for (const auto& [seconds, mb] : samples) {
            if (mb > peak) {
                peak = mb;
                underAimAfterPeak = -1;
            } else if (mb < kAimMB && underAimAfterPeak < 0) {
                underAimAfterPeak = seconds;
            }
        }
        const auto at = [&samples](double seconds) { return residentAt(samples, seconds); };
        state.counters["before MB"] = before;
        state.counters["before PSS MB"] = proportionalBefore;
        state.counters["peak MB"] = peak;
        for (const int seconds : {5, 15, 30, 45, 60})
            state.counters[std::to_string(seconds) + " s MB"] = at(seconds);
        state.counters["under 150 MB after s"] = underAimAfterPeak;
        stopProgram(program);
    }
    state.SetLabel(loadAverage().toStdString());
}
BENCHMARK(BM_ResidentSizeAroundACaptureWithSensitiveCheck)->Iterations(1)->Unit(benchmark::kSecond);

constexpr int kVaralCaptures = 20;

// Captures are delivered at once and stay on the varal, up to `maxItems` of them.
void writeVaralSettings(int maxItems) {
    const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME") + "/tavrin-orbel/";
    writePlist(folder + "br.com.tavrin.orbel.plist", "<key>hasLaunched</key><true/>");
    writePlist(
        folder + "br.com.tavrin.orbel.vistrel.plist",
        "<key>hasCompletedOnboarding</key><true/><key>playSound</key><false/>"
        "<key>afterSelection</key><string>immediate</string><key>varalLifetime</key><integer>0</integer>"
        "<key>varalMaxItems</key><integer>" +
            QString::number(maxItems) + "</integer>");
}

// How many windows the program shows: its cards, once the captures are delivered.
int shownWindows(qint64 pid) {
    QProcess process;
    process.start("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)});
    if (!process.waitForFinished(5000))
        return 0;
    return int(process.readAllStandardOutput().trimmed().split('\n').size());
}

// Twenty whole-screen captures hung on the varal, then "Limpar o varal" from the newest card's
// menu: the resident size idle, after the captures, and every half second for 60 s after the
// varal was emptied.
void BM_ResidentSizeAfterTwentyCapturesAndEmptyingTheVaral(benchmark::State& state) {
    if (!onX11(state))
        return;
    for (auto _ : state) {
        QTemporaryDir home;
        orbel::bench::useScratchHome(home);
        writeVaralSettings(kVaralCaptures);
        Backdrop backdrop;
        backdrop.show();
        pause(500);

        QProcess program;
        if (!startProgram(program, state))
            return;
        const qint64 pid = program.processId();
        const double idle = settledResidentMB(pid);
        for (int capture = 0; capture < kVaralCaptures; ++capture) {
            const int before = shownWindows(pid);
            xdotool({"key", "ctrl+shift+3"});
            QElapsedTimer wait;
            wait.start();
            while (shownWindows(pid) <= before && wait.elapsed() < 15000)
                pause(100);
        }
        const double full = settledResidentMB(pid);
        // The newest card peeks at the top of the right edge; the last entry of its menu empties
        // the varal.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        xdotool({"mousemove", QString::number(screen.right() - 30), "80", "click", "3"});
        pause(500);
        xdotool({"key", "Up", "Return"});
        xdotool({"mousemove", QString::number(screen.center().x()), QString::number(screen.center().y())});

        const Samples samples = sampleResident(pid);
        double withinFifteen = -1;
        for (const auto& [seconds, mb] : samples) {
            if (withinFifteen < 0 && mb <= idle + 15)
                withinFifteen = seconds;
        }
        const auto at = [&samples](double seconds) { return residentAt(samples, seconds); };
        state.counters["idle MB"] = idle;
        state.counters["20 cards MB"] = full;
        for (const int seconds : {5, 30, 60})
            state.counters["emptied " + std::to_string(seconds) + " s MB"] = at(seconds);
        state.counters["within 15 MB of idle after s"] = withinFifteen;
        stopProgram(program);
    }
    state.SetLabel(loadAverage().toStdString());
}
BENCHMARK(BM_ResidentSizeAfterTwentyCapturesAndEmptyingTheVaral)->Iterations(1)->Unit(benchmark::kSecond);

constexpr int kSweepCards = 30;

// Thirty area captures of 300 × 1200, their tall cards overlapping down the right edge; then the
// pointer goes down the peeking strip 5 px every 30 ms and away. The sweep's duration, the
// program's share of a core from 5 to 15 s after the pointer left, and its resident size when
// the pointer left and 30 s later. ORBEL_XVFB_SCREEN=2560x1440x24 (the captures are 1200 high).
void BM_VaralSweepOverThirtyTallCards(benchmark::State& state) {
    if (!onX11(state))
        return;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    if (screen.height() < 1400) {
        state.SkipWithError("needs a screen 1400 high: ORBEL_XVFB_SCREEN=2560x1440x24");
        return;
    }
    for (auto _ : state) {
        QTemporaryDir home;
        orbel::bench::useScratchHome(home);
        writeVaralSettings(kSweepCards);
        Backdrop backdrop;
        backdrop.show();
        pause(500);

        QProcess program;
        if (!startProgram(program, state))
            return;
        const qint64 pid = program.processId();
        settledResidentMB(pid);
        for (int capture = 0; capture < kSweepCards; ++capture) {
            const int cards = shownWindows(pid);
            xdotool({"key", "ctrl+shift+4"});
            QElapsedTimer wait;
            wait.start();
            while (shownWindows(pid) <= cards && wait.elapsed() < 10000)
                pause(50);
            xdotool({"mousemove", "100", "100", "mousedown", "1", "mousemove", "250", "700", "mousemove",
                     "400", "1300", "mouseup", "1"});
            while (shownWindows(pid) != cards + 1 && wait.elapsed() < 20000)
                pause(100);
        }

        QElapsedTimer sweep;
        sweep.start();
        for (int y = 40; y <= 1420; y += 5) {
            xdotool({"mousemove", QString::number(screen.right() - 30), QString::number(y)});
            pause(30);
        }
        const double sweepSeconds = double(sweep.elapsed()) / 1000;
        xdotool({"mousemove", "600", "700"});
        const double atLeaving = residentMB(pid).value_or(0);
        orbel::bench::runOurLoopFor(5);
        const long long ticks = orbel::bench::cpuTicks(pid_t(pid));
        orbel::bench::runOurLoopFor(10);
        const double cpuPercent =
            100.0 * double(orbel::bench::cpuTicks(pid_t(pid)) - ticks) / double(sysconf(_SC_CLK_TCK)) / 10;
        orbel::bench::runOurLoopFor(15);
        state.counters["sweep s"] = sweepSeconds;
        state.counters["CPU % 5-15 s after"] = cpuPercent;
        state.counters["RSS MB leaving"] = atLeaving;
        state.counters["RSS MB 30 s after"] = residentMB(pid).value_or(0);
        stopProgram(program);
    }
    state.SetLabel(loadAverage().toStdString());
}
BENCHMARK(BM_VaralSweepOverThirtyTallCards)->Iterations(1)->Unit(benchmark::kSecond);

constexpr int kHistoryEntries = 10000;
constexpr int kPanelOpenings = 20;

void BM_MemoryWithTenThousandHistoryEntriesAfterTwentyPanelOpenings(benchmark::State& state) {
    if (!onX11(state))
        return;
    for (auto _ : state) {
        QTemporaryDir home;
        orbel::bench::useScratchHome(home);
        writeSettings();
        // The history is written where the program will read it, as a long-used one holds it.
        static const bool installed = [] {
            orbel::platform::linuxbackend::installLinuxPlatform();
            return true;
        }();
        (void)installed;
        orbel::bench::writeClipboardHistory(orbel::Orbel::dataDirectory("Ambrix"), kHistoryEntries, true);

        QProcess program;
        if (!startProgram(program, state))
            return;
        const qint64 pid = program.processId();
        const double before = settledResidentMB(pid);
        double peak = before;
        for (int opening = 0; opening < kPanelOpenings; ++opening) {
            xdotool({"key", "shift+super+v"});
            if (!awaitShowing(pid, true)) {
                state.SkipWithError("Shift+Super+V showed no panel");
                stopProgram(program);
                return;
            }
            // A letter typed into the search, then down the list past the first screenful, as a user
            // looks for an entry.
            xdotool({"type", QString(QChar('a' + opening % 26))});
            xdotool({"key", "BackSpace", "Page_Down", "Page_Down", "Page_Down"});
            peak = std::max(peak, residentMB(pid).value_or(0));
            xdotool({"key", "shift+super+v"});
            if (!awaitShowing(pid, false)) {
                state.SkipWithError("Shift+Super+V did not close the panel");
                stopProgram(program);
                return;
            }
        }
        const double after = settledResidentMB(pid);
        state.counters["before MB"] = before;
        state.counters["peak MB"] = std::max(peak, after);
        state.counters["after MB"] = after;
        state.counters["after PSS MB"] = proportionalMB(pid).value_or(-1);
        stopProgram(program);
    }
    state.SetLabel(loadAverage().toStdString());
}
BENCHMARK(BM_MemoryWithTenThousandHistoryEntriesAfterTwentyPanelOpenings)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

// A program started with a home of its own under `homes`, on this session bus.
std::unique_ptr<QProcess> startIn(const QTemporaryDir& homes, const QString& name, const QString& program) {
    const QString home = homes.filePath(name);
    QDir().mkpath(home + "/runtime");
    QFile::setPermissions(home + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", home + "/.config");
    environment.insert("XDG_DATA_HOME", home + "/.local/share");
    environment.insert("XDG_CACHE_HOME", home + "/.cache");
    environment.insert("XDG_RUNTIME_DIR", home + "/runtime");
    environment.remove("QT_QPA_PLATFORM");
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(program, QStringList());
    if (!process->waitForStarted(5000))
        return nullptr;
    return process;
}

void BM_IdleEveryToolOnBesideFlameshotAndCopyQ(benchmark::State& state) {
    if (!onX11(state))
        return;
    for (auto _ : state) {
        orbel::bench::TrayHost tray;
        if (const QString failure = tray.start(); !failure.isEmpty()) {
            state.SkipWithError(failure.toStdString().c_str());
            return;
        }
        QTemporaryDir homes;
        {
            // Our settings go where the program will read them.
            const QString home = homes.filePath("ours");
            qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
            writeSettings();
        }
        std::vector<std::pair<std::string, std::unique_ptr<QProcess>>> programs;
        programs.emplace_back("ours", startIn(homes, "ours", ORBEL_PROGRAM));
        if (QFile::exists("/usr/bin/flameshot"))
            programs.emplace_back("flameshot", startIn(homes, "flameshot", "flameshot"));
        if (QFile::exists("/usr/bin/copyq"))
            programs.emplace_back("copyq", startIn(homes, "copyq", "copyq"));
        std::vector<pid_t> pids;
        for (const auto& [name, process] : programs) {
            if (!process) {
                state.SkipWithError((name + " did not start").c_str());
                return;
            }
            pids.push_back(static_cast<pid_t>(process->processId()));
        }
        for (const pid_t pid : pids)
            orbel::bench::waitUntilQuiet(pid, 30);
        const std::vector<orbel::bench::ProcessCost> costs =
            orbel::bench::measureIdle(pids, orbel::bench::idleSeconds(60));
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const std::string& name = programs[i].first;
            state.counters[name + " RSS MB"] = costs[i].residentMb;
            state.counters[name + " PSS MB"] = proportionalMB(pids[i]).value_or(-1);
            state.counters[name + " wake-ups/s"] = costs[i].wakeUpsPerSecond;
        }
        for (auto& [name, process] : programs) {
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished();
            }
        }
    }
    state.SetLabel(loadAverage().toStdString());
}
BENCHMARK(BM_IdleEveryToolOnBesideFlameshotAndCopyQ)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return orbel::bench::runSpecifiedBenchmarks(argc, argv);
}
