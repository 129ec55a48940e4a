// The link router's own path (decision and launch of the browser) and the hand-over of a link
// by a second start of the program, beside xdg-open of the same link.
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

// A running instance that holds our session-bus name, for the hand-over benchmarks.
class RunningInstance {
public:
    RunningInstance() {
        m_process.setProgram(ORBEL_PROGRAM);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        auto* bus = QDBusConnection::sessionBus().interface();
        for (int i = 0; i < 200 && !(bus && bus->isServiceRegistered("br.com.tavrin.orbel")); ++i)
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

void timeCommand(benchmark::State& state, const QString& program, const QStringList& arguments) {
    if (!QDBusConnection::sessionBus().isConnected()) {
        state.SkipWithError("no session bus (run under dbus-run-session)");
        return;
    }
    ScratchHome home;
    RunningInstance instance;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QProcess::execute(program, arguments);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
}

void BM_SecondLaunchHandsOver(benchmark::State& state) {
    timeCommand(state, ORBEL_PROGRAM, {"https://example.org/a"});
}
BENCHMARK(BM_SecondLaunchHandsOver)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_XdgOpenOfTheSameLink(benchmark::State& state) {
    // xdg-open finds our entry as the default browser and starts the program, which hands over.
    QDir().mkpath(qEnvironmentVariable("XDG_DATA_HOME"));
    timeCommand(
        state, "sh",
        {"-c",
         QString("mkdir -p \"$XDG_DATA_HOME/applications\" && printf '[Desktop Entry]\\nType=Application\\n"
                 "Name=T\\nExec=%1 %%U\\n' > \"$XDG_DATA_HOME/applications/br.com.tavrin.orbel.desktop\" "
                 "&& xdg-mime default br.com.tavrin.orbel.desktop x-scheme-handler/https "
                 "&& exec xdg-open https://example.org/a")
             .arg(ORBEL_PROGRAM)});
}
BENCHMARK(BM_XdgOpenOfTheSameLink)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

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
