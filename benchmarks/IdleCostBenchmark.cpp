// What the disk meter and keep-awake cost while nothing is shown, beside the Linux programs that
// do the same from the tray, measured in the same run: resident memory and wake-ups per second
// (context switches of every thread, /proc/<pid>/task/*/status), ours with the tool off (the
// shell and its status icon) and on, udiskie (--tray) and caffeine-indicator. A tray (trayer),
// udisks2, logind and UPower (python3-dbusmock on a private system bus) and the screen saver
// service stand in for the desktop's:
// dbus-run-session scripts/with-x11 build/benchmarks/idle_cost_benchmark
// Each quiet interval lasts 60 s (ORBEL_BENCH_IDLE_SECONDS to change it).
#include "AwakeKit/AwakeModel.h"
#include "AwakeKit/AwakeTool.h"
#include "HalvexKit/HalvexTool.h"
#include "OrbelCore/AppContext.h"
#include "Platform/Linux/X11Connection.h"
#include "TavrinOrbel/StatusMenuController.h"
#include "TavrinOrbel/ToolRegistry.h"
#include "benchmarks/support/DesktopServices.h"
#include "benchmarks/support/ProcessCost.h"
#include "benchmarks/support/RunOnLinuxPlatform.h"
#include "benchmarks/support/ScratchHome.h"
#include "benchmarks/support/Statistics.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

using namespace orbel;
using bench::DesktopServices;
using bench::ProcessCost;

constexpr double kSettleSeconds = 3;

DesktopServices* desktop = nullptr;
QString desktopFailure;

void report(benchmark::State& state, const std::string& who, const ProcessCost& cost) {
    state.counters[who + "_rss_mb"] = cost.residentMb;
    state.counters[who + "_wakeups_per_s"] = cost.wakeUpsPerSecond;
}

// Ours with the tool off, beside the peer, then ours with the tool on, each over a quiet interval.
template <typename Tool>
void measureBeside(benchmark::State& state, const QString& peer, const QStringList& peerArguments,
                   const std::function<void(Tool&)>& afterStart = {}) {
    if (!desktopFailure.isEmpty()) {
        state.SkipWithError(desktopFailure.toStdString().c_str());
        return;
    }
    const double seconds = bench::idleSeconds(60);
    const pid_t ours = getpid();
    for (auto _ : state) {
        AppContext context;
        // The program with the tool off: the shell and its own status icon, no tool.
        ToolRegistry registry(context.standardDefaults(), {});
        StatusMenuController shell(context.panelState(), registry);
        Tool tool(context);
        QProcess* peerProcess = desktop->startPeer(peer, peerArguments);
        const std::string peerName = peer.toStdString();
        if (!peerProcess)
            state.SetLabel(peerName +
                           " is not installed or did not start (scripts/install-peers); only ours measured");
        bench::runOurLoopFor(kSettleSeconds);

        std::vector<pid_t> processes{ours};
        if (peerProcess)
            processes.push_back(pid_t(peerProcess->processId()));
        const std::vector<ProcessCost> off = bench::measureIdle(processes, seconds);
        report(state, "ours_off", off[0]);
        if (peerProcess)
            report(state, peerName, off[1]);

        tool.start();
        if (afterStart)
            afterStart(tool);
        bench::runOurLoopFor(kSettleSeconds);
        const ProcessCost on = bench::measureIdle({ours}, seconds)[0];
        report(state, "ours_on", on);
        state.counters["ours_rss_added_mb"] = on.residentMb - off[0].residentMb;
        tool.stop();
        desktop->stop(peerProcess);
    }
    state.counters["seconds_each"] = seconds;
    state.counters["load_avg_1min"] = bench::loadAverage();
}

void BM_DiskMeterIdleBesideUdiskie(benchmark::State& state) {
    measureBeside<halvex::HalvexTool>(state, "udiskie", {"--tray", "--no-notify", "--no-automount"});
}
BENCHMARK(BM_DiskMeterIdleBesideUdiskie)->Iterations(1)->Unit(benchmark::kSecond);

void BM_KeepAwakeIdleBesideCaffeine(benchmark::State& state) {
    measureBeside<awake::AwakeTool>(state, "caffeine-indicator", {});
}
BENCHMARK(BM_KeepAwakeIdleBesideCaffeine)->Iterations(1)->Unit(benchmark::kSecond);

// Ours while a five-minute period runs, with its remaining time on the tool's own status item.
void BM_KeepAwakeWhileAPeriodRuns(benchmark::State& state) {
    measureBeside<awake::AwakeTool>(state, "caffeine-indicator", {}, [&](awake::AwakeTool& tool) {
        tool.model().activate(5);
        if (!tool.model().isActive())
            state.SkipWithError(
                ("no period could start: " + tool.model().statusLine()).toStdString().c_str());
    });
}
BENCHMARK(BM_KeepAwakeWhileAPeriodRuns)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    orbel::bench::useScratchHome(home);
    QApplication app(argc, argv);
    DesktopServices services;
    desktop = &services;
    using Bus = DesktopServices::Bus;
    const QString templates = ORBEL_BENCH_SUPPORT_DIR;
    if (!orbel::platform::linuxbackend::X11Connection::get())
        desktopFailure = "needs an X11 display (dbus-run-session scripts/with-x11)";
    if (desktopFailure.isEmpty())
        desktopFailure = services.start();
    const std::vector<std::tuple<Bus, QString, QString>> mocks{
        {Bus::system, templates + "/udisks2_idle_template.py", "org.freedesktop.UDisks2"},
        {Bus::system, "logind", "org.freedesktop.login1"},
        {Bus::system, "upower", "org.freedesktop.UPower"},
        {Bus::session, templates + "/screensaver_template.py", "org.freedesktop.ScreenSaver"}};
    for (const auto& [bus, templateName, busName] : mocks) {
        if (desktopFailure.isEmpty())
            desktopFailure = services.addMock(bus, templateName, busName);
    }
    return orbel::bench::runOnLinuxPlatform(argc, argv);
}
