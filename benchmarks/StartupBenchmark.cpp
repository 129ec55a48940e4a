// Start-up seen from a second X client, the program started as a user's session starts it, beside
// Flameshot and CopyQ in the same run: exec → the status icon mapped in a tray (trayer) and the
// processor time used until then, and
// exec → a global shortcut answered (typed through XTest again and again until the program has
// grabbed it) with its window mapped and drawn: the clipboard history's Shift+Super+V over
// 10,000 entries (CopyQ: the same chord bound to its window, over the same history) and the
// capture overlay's Ctrl+Shift+4.
// scripts/with-x11 build/benchmarks/startup_benchmark
#include "benchmarks/support/ClipboardHistoryFixture.h"
#include "benchmarks/support/CopyQPeer.h"
#include "benchmarks/support/FlameshotPeer.h"
#include "benchmarks/support/HotKeyProbe.h"
#include "benchmarks/support/Statistics.h"
#include "benchmarks/support/TrayHost.h"

#include "OrbelCore/Orbel.h"
#include "Platform/Linux/LinuxPlatform.h"
#include "Platform/Services.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <X11/keysym.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace {

using namespace std::chrono_literals;
using namespace orbel;
using bench::Clock;

constexpr int kEntries = 10000;
constexpr int kLaunches = 10;
constexpr auto kTimeout = 20s;
// A window's drawing has ended once rectangles this tall stop coming for this long.
constexpr auto kQuiet = 1000ms;
constexpr int kListHeight = 100;
const std::vector<xcb_keysym_t> kHistoryChord{XK_Shift_L, XK_Super_L, XK_v};
const std::vector<xcb_keysym_t> kCaptureChord{XK_Control_L, XK_Shift_L, XK_4};

// A program as a session starts it: its own environment, spawned directly so that the clock
// starts at exec, ended with SIGTERM as a logout ends it.
struct Program {
    QString executable;
    QProcessEnvironment environment;

    pid_t spawn() const {
        std::vector<std::string> entries;
        for (const QString& entry : environment.toStringList())
            entries.push_back(entry.toStdString());
        std::vector<char*> environ;
        for (std::string& entry : entries)
            environ.push_back(entry.data());
        environ.push_back(nullptr);
        std::string program = executable.toStdString();
        char* arguments[] = {program.data(), nullptr};
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        pid_t process = -1;
        if (posix_spawnp(&process, program.c_str(), &files, nullptr, arguments, environ.data()) != 0)
            process = -1;
        posix_spawn_file_actions_destroy(&files);
        return process;
    }

    static void end(pid_t process) {
        if (process <= 0)
            return;
        kill(process, SIGTERM);
        for (int i = 0; i < 200; ++i) {
            if (waitpid(process, nullptr, WNOHANG) == process)
                return;
            std::this_thread::sleep_for(50ms);
        }
        kill(process, SIGKILL);
        waitpid(process, nullptr, 0);
    }
};

// What the run shares: the tray, a session bus of its own, and each program's home.
struct Desktop {
    QTemporaryDir homes;
    bench::TrayHost tray;
    QProcess bus;
    QString busAddress;
    QString problem;
    Program ours;
    std::optional<Program> flameshot;
    std::optional<Program> copyq;
    std::unique_ptr<bench::CopyQPeer> copyqFiller;
};
Desktop* g_desktop = nullptr;

QProcessEnvironment environmentIn(const QString& home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", home + "/.config");
    environment.insert("XDG_DATA_HOME", home + "/.local/share");
    environment.insert("XDG_CACHE_HOME", home + "/.cache");
    environment.insert("DBUS_SESSION_BUS_ADDRESS", g_desktop->busAddress);
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("XDG_CURRENT_DESKTOP");
    environment.remove("DESKTOP_SESSION");
    return environment;
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// CopyQ's history filled with the same entries, and the chord bound to showing its window.
void prepareCopyQ(Desktop& desktop, const QString& thumbnail) {
    const QString home = desktop.homes.filePath("copyq");
    writeBytes(home + "/.config/copyq/copyq-commands.ini", "[Commands]\n"
                                                           "1\\Command=copyq: toggle()\n"
                                                           "1\\GlobalShortcut=meta+shift+v\n"
                                                           "1\\IsGlobalShortcut=true\n"
                                                           "1\\Name=Mostrar o histórico\n"
                                                           "size=1\n");
    {
        bench::CopyQPeer filler(home);
        if (!filler.start() || !filler.fill(kEntries, bench::storedThumbnail(thumbnail))) {
            desktop.problem = "copyq: " + filler.problem();
            return;
        }
    }
    Program copyq{"copyq", environmentIn(home)};
    copyq.environment.insert("XDG_RUNTIME_DIR", home + "/runtime");
    desktop.copyq = copyq;
}

void prepareFlameshot(Desktop& desktop) {
    const QString home = desktop.homes.filePath("flameshot");
    // A user who has used it before, with its tray icon (the default).
    writeBytes(home + "/.config/flameshot/flameshot.ini", "[General]\n"
                                                          "showHelp=false\n"
                                                          "showStartupLaunchMessage=false\n"
                                                          "showDesktopNotification=false\n"
                                                          "checkForUpdates=false\n"
                                                          "autoCloseIdleDaemon=false\n");
    desktop.flameshot = Program{"flameshot", environmentIn(home)};
}

QString prepare(Desktop& desktop) {
    if (!desktop.homes.isValid())
        return "no scratch folder";
    if (const QString failure = desktop.tray.start(); !failure.isEmpty())
        return failure;
    desktop.bus.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
    if (!desktop.bus.waitForStarted(5000) || !desktop.bus.waitForReadyRead(5000))
        return "dbus-daemon did not start";
    desktop.busAddress = QString::fromUtf8(desktop.bus.readLine()).trimmed();
    const QString home = desktop.homes.filePath("ours");
    desktop.ours = Program{ORBEL_PROGRAM, environmentIn(home)};
    // The history is written where the program reads it: this process shares its home.
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toUtf8());
    platform::linuxbackend::installLinuxPlatform();
    const QString history = Orbel::dataDirectory("Ambrix");
    bench::writeClipboardHistory(history, kEntries, true);
    if (bench::FlameshotPeer::installed())
        prepareFlameshot(desktop);
    if (bench::CopyQPeer::installed())
        prepareCopyQ(desktop, history);
    return desktop.problem;
}

struct Samples {
    std::vector<double> values;
    void report(benchmark::State& state, const std::string& name) const {
        state.counters[name + " median ms"] = bench::quantile(values, 0.5);
        state.counters[name + " p95 ms"] = bench::quantile(values, 0.95);
    }
};

void reportLoad(benchmark::State& state) {
    double load[1] = {0};
    if (getloadavg(load, 1) == 1)
        state.counters["load_avg_1min"] = load[0];
}

// The first launches are not counted: they set up what a user's later starts find (the first
// launch's settings window, the tools' first starts) and bring the files into the page cache.
constexpr int kUncounted = 2;

// The processor time a process has used so far (every thread, user and system), in ms; -1 when
// it cannot be read.
double cpuMilliseconds(pid_t process) {
    QFile file(QString("/proc/%1/stat").arg(process));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    // The fields after the command name, which may hold spaces, closed by the last ')'.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    // utime and stime are the 14th and 15th fields, the 12th and 13th after the name.
    if (fields.size() < 13)
        return -1;
    const double ticks = fields[11].toDouble() + fields[12].toDouble();
    return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void measureIcon(benchmark::State& state, const Program& program) {
    Samples icon, cpu;
    for (auto _ : state) {
        for (int launch = 0; launch < kUncounted + kLaunches; ++launch) {
            g_desktop->tray.drain();
            const Clock::time_point exec = Clock::now();
            const pid_t process = program.spawn();
            const auto shown = g_desktop->tray.awaitIcon(process, exec, kTimeout);
            const double used = cpuMilliseconds(process);
            Program::end(process);
            if (!shown) {
                state.SkipWithError("its icon never showed in the tray");
                return;
            }
            if (launch >= kUncounted) {
                icon.values.push_back(*shown);
                if (used >= 0)
                    cpu.values.push_back(used);
            }
        }
    }
    icon.report(state, "exec→icon");
    if (!cpu.values.empty())
        cpu.report(state, "CPU to icon");
    reportLoad(state);
}

void measureHotKey(benchmark::State& state, const Program& program, const std::vector<xcb_keysym_t>& chord,
                   std::chrono::milliseconds quiet) {
    bench::HotKeyProbe probe;
    if (!probe.problem().isEmpty()) {
        state.SkipWithError(probe.problem().toStdString().c_str());
        return;
    }
    Samples taken, mapped, drawn;
    for (auto _ : state) {
        for (int launch = 0; launch < kUncounted + kLaunches; ++launch) {
            const Clock::time_point exec = Clock::now();
            const pid_t process = program.spawn();
            const auto answer = probe.answer(process, chord, exec, kTimeout, quiet, kListHeight);
            Program::end(process);
            if (!answer) {
                state.SkipWithError("the shortcut was never answered with a window");
                return;
            }
            if (launch >= kUncounted) {
                taken.values.push_back(answer->takenMs);
                mapped.values.push_back(answer->mappedMs);
                drawn.values.push_back(answer->drawnMs);
            }
        }
    }
    taken.report(state, "exec→key taken");
    mapped.report(state, "exec→mapped");
    drawn.report(state, "exec→drawn");
    reportLoad(state);
}

bool ready(benchmark::State& state) {
    if (g_desktop->problem.isEmpty())
        return true;
    state.SkipWithError(g_desktop->problem.toStdString().c_str());
    return false;
}

void BM_OursExecToTrayIcon(benchmark::State& state) {
    if (ready(state))
        measureIcon(state, g_desktop->ours);
}
BENCHMARK(BM_OursExecToTrayIcon)->Iterations(1)->Unit(benchmark::kMillisecond);

// A peer measured beside ours, when it is installed.
const Program* peer(benchmark::State& state, const std::optional<Program>& program, const char* name) {
    if (!ready(state))
        return nullptr;
    if (!program) {
        state.SkipWithError((std::string(name) + " is not installed (scripts/install-peers)").c_str());
        return nullptr;
    }
    return &*program;
}

void BM_FlameshotExecToTrayIcon(benchmark::State& state) {
    if (const Program* flameshot = peer(state, g_desktop->flameshot, "flameshot"))
        measureIcon(state, *flameshot);
}
BENCHMARK(BM_FlameshotExecToTrayIcon)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CopyQExecToTrayIcon(benchmark::State& state) {
    if (const Program* copyq = peer(state, g_desktop->copyq, "copyq"))
        measureIcon(state, *copyq);
}
BENCHMARK(BM_CopyQExecToTrayIcon)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OursExecToHistoryPanel(benchmark::State& state) {
    if (ready(state))
        measureHotKey(state, g_desktop->ours, kHistoryChord, kQuiet);
}
BENCHMARK(BM_OursExecToHistoryPanel)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CopyQExecToHistoryWindow(benchmark::State& state) {
    if (const Program* copyq = peer(state, g_desktop->copyq, "copyq"))
        measureHotKey(state, *copyq, kHistoryChord, kQuiet);
}
BENCHMARK(BM_CopyQExecToHistoryWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OursExecToCaptureOverlay(benchmark::State& state) {
    if (ready(state))
        measureHotKey(state, g_desktop->ours, kCaptureChord, 300ms);
}
BENCHMARK(BM_OursExecToCaptureOverlay)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Desktop desktop;
    g_desktop = &desktop;
    desktop.problem = prepare(desktop);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    orbel::platform::Services::clear();
    return 0;
}
