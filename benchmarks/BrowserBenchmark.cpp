// The link router's own path (decision and launch of the browser) and the hand-over of a link
// to the running instance by a second start of the program and by xdg-open.
#include "BrowserKit/BrowserTool.h"
#include "OrbelCore/AppContext.h"
#include "Platform/Linux/LinuxPlatform.h"
#include "Platform/Services.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// A scratch home whose only browser is a desktop entry that starts /bin/true.
struct ScratchHome {
    QTemporaryDir root;
    QString browser;

    ScratchHome() {
        qputenv("HOME", root.filePath("home").toUtf8());
        qputenv("XDG_CONFIG_HOME", root.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", root.filePath("data").toUtf8());
        qputenv("XDG_DATA_DIRS", root.filePath("share").toUtf8());
        QDir().mkpath(root.filePath("home"));
        QDir().mkpath(root.filePath("share/applications"));
        browser = root.filePath("share/applications/fast-browser.desktop");
        QFile entry(browser);
        entry.open(QIODevice::WriteOnly);
        entry.write("[Desktop Entry]\nType=Application\nName=Fast\nExec=/bin/true %U\n"
                    "MimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;\n");
    }
};

void BM_RouteAndLaunch(benchmark::State& state) {
    ScratchHome home;
    orbel::platform::linuxbackend::installLinuxPlatform();
    {
        orbel::AppContext context;
        orbel::browser::BrowserTool tool(context);
        tool.model().addTarget(home.browser, QString("Profile 1"));
        const QUuid target = tool.model().targets().back().id;
        tool.model().addRule({QUuid::createUuid(), orbel::browser::LinkRule::Kind::urlContains, "example",
                              std::nullopt, target, true});
        for (auto _ : state)
            tool.route(QUrl("https://example.org/path?q=1"), std::nullopt, false);
        QCoreApplication::processEvents();
    }
    orbel::platform::Services::clear();
}
BENCHMARK(BM_RouteAndLaunch)->Unit(benchmark::kMillisecond)->Iterations(50);

// The program measured: this build's, or another build's named by ORBEL_BENCHMARK_PROGRAM (to
// measure a change against the program before it).
QString program() {
    return qEnvironmentVariable("ORBEL_BENCHMARK_PROGRAM", QStringLiteral(ORBEL_PROGRAM));
}

// A running instance that holds our session-bus name, for the hand-over benchmarks.
class RunningInstance {
public:
    RunningInstance() {
        m_process.setProgram(program());
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        auto* bus = QDBusConnection::sessionBus().interface();
        for (int i = 0; i < 2400 && !(bus && bus->isServiceRegistered("br.com.tavrin.orbel")); ++i)
            QThread::msleep(25);
    }
    ~RunningInstance() {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }

private:
    QProcess m_process;
};

// Our entry in the scratch home, named by xdg-mime as the desktop's browser for https.
void becomeTheDefaultBrowser() {
    QProcess::execute(
        "sh",
        {"-c",
         QString("mkdir -p \"$XDG_DATA_HOME/applications\" && printf '[Desktop Entry]\\nType=Application\\n"
                 "Name=T\\nExec=%1 %%U\\n' > \"$XDG_DATA_HOME/applications/br.com.tavrin.orbel.desktop\" "
                 "&& xdg-mime default br.com.tavrin.orbel.desktop x-scheme-handler/https")
             .arg(program())});
}

// A scratch home whose only browser writes down each link it is given, with the router off, so
// that a link handed to the running instance goes straight to that browser.
struct RecordingHome {
    ScratchHome home;
    QString links;

    RecordingHome() : links(home.root.filePath("links")) {
        const QString recorder = home.root.filePath("record-link");
        QFile script(recorder);
        script.open(QIODevice::WriteOnly);
        script.write(QString("#!/bin/sh\necho \"$1\" >>'%1'\n").arg(links).toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        QFile entry(home.browser);
        entry.open(QIODevice::WriteOnly | QIODevice::Truncate);
        entry.write(QString("[Desktop Entry]\nType=Application\nName=Fast\nExec=%1 %u\n"
                            "MimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;\n")
                        .arg(recorder)
                        .toUtf8());
        QDir().mkpath(home.root.filePath("config/tavrin-orbel"));
        QFile settings(home.root.filePath("config/tavrin-orbel/br.com.tavrin.orbel.plist"));
        settings.open(QIODevice::WriteOnly);
        settings.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                       "<key>enabled.browser</key><false/><key>hasLaunched</key><true/></dict></plist>\n");
    }
    qsizetype received() const {
        QFile file(links);
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
    }
};

double loadAverage() {
    QFile file("/proc/loadavg");
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toDouble() : -1;
}

// From the command's start to the link written down by the browser the running instance
// opened it with; the median and the 95th percentile with the load average around the run.
void timeHandOver(benchmark::State& state, const QString& command,
                  const std::function<QStringList()>& arguments, const std::function<void()>& prepare = {}) {
    if (!QDBusConnection::sessionBus().isConnected()) {
        state.SkipWithError("no session bus (run under dbus-run-session)");
        return;
    }
    RecordingHome home;
    if (prepare)
        prepare();
    RunningInstance instance;
    std::vector<double> seconds;
    const double loadBefore = loadAverage();
    for (auto _ : state) {
        const qsizetype before = home.received();
        QElapsedTimer clock;
        clock.start();
        QProcess process;
        process.start(command, arguments());
        while (home.received() == before && clock.elapsed() < 60000)
            QThread::usleep(500);
        seconds.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        state.SetIterationTime(seconds.back());
        process.waitForFinished(60000);
    }
    std::ranges::sort(seconds);
    if (seconds.empty())
        return;
    state.counters["median_ms"] = 1000 * seconds[seconds.size() / 2];
    state.counters["p95_ms"] = 1000 * seconds[std::min(seconds.size() - 1, (seconds.size() * 95) / 100)];
    state.counters["load_before"] = loadBefore;
    state.counters["load_after"] = loadAverage();
}

void BM_SecondStartToLinkReceived(benchmark::State& state) {
    int n = 0;
    timeHandOver(state, program(), [&] { return QStringList{QString("https://example.org/%1").arg(++n)}; });
}
BENCHMARK(BM_SecondStartToLinkReceived)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_XdgOpenToLinkReceived(benchmark::State& state) {
    int n = 0;
    timeHandOver(
        state, "xdg-open", [&] { return QStringList{QString("https://example.org/%1").arg(++n)}; },
        becomeTheDefaultBrowser);
}
BENCHMARK(BM_XdgOpenToLinkReceived)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
