// The new-file tool's road from the file manager: a create request posted on the session bus as
// the file-manager extension posts it, from a connection of its own, to the new file on disk and
// its reveal asked of the file manager (org.freedesktop.FileManager1.ShowItems, answered here by a
// stand-in on another connection). Needs a session bus: dbus-run-session build/benchmarks/newfile_benchmark
#include "NewFileKit/FinderMenuBridge.h"
#include "NewFileKit/NewFileTool.h"
#include "NewFileKit/TemplateStore.h"
#include "OrbelCore/AppContext.h"
#include "Platform/Linux/DBusDistributedNotifications.h"
#include "Platform/Linux/StderrLog.h"
#include "benchmarks/support/RunOnLinuxPlatform.h"
#include "benchmarks/support/ScratchHome.h"
#include "benchmarks/support/Statistics.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <iostream>

namespace {

using namespace orbel;

// Upper limit of one iteration's wait. When it runs out, the loop ends with nothing revealed and
// the benchmark stops with an error instead of hanging.
constexpr int kTimeoutMs = 10000;

// The file manager's reveal, as Nautilus offers it: notes each ShowItems and ends the wait for it.
class FileManagerStandIn : public QDBusVirtualObject {
public:
    static constexpr auto kName = "org.freedesktop.FileManager1";
    static constexpr auto kPath = "/org/freedesktop/FileManager1";

    explicit FileManagerStandIn(QDBusConnection bus) : m_bus(std::move(bus)) {}
    // The object is registered before the name, so a client that finds the name on the bus also
    // finds an object that answers. Returns false when either step fails, for instance because the
    // name is already taken.
    bool listen() { return m_bus.registerVirtualObject(kPath, this) && m_bus.registerService(kName); }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // Returning false leaves the message unhandled, and QtDBus then answers the caller with an
        // error.
        if (message.member() != "ShowItems")
            return false;
        // The first argument holds the URIs. A call without arguments gives an empty list, which
        // the benchmark later rejects. Each call replaces the list of the one before.
        revealed = message.arguments().value(0).toStringList();
        connection.send(message.createReply());
        if (waiting)
            waiting->quit();
        return true;
    }

    QStringList revealed;
    // Points to the loop on the stack of the current iteration, and is null outside the wait, so a
    // ShowItems arriving then is noted but ends nothing.
    QEventLoop* waiting = nullptr;

private:
    QDBusConnection m_bus;
};

void BM_CreateRequestToRevealedFile(benchmark::State& state) {
    if (!QDBusConnection::sessionBus().isConnected()) {
        state.SkipWithError("needs a session bus (dbus-run-session)");
        return;
    }
    FileManagerStandIn fileManager(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, "bench-file-manager"));
    if (!fileManager.listen()) {
        state.SkipWithError("another file manager owns org.freedesktop.FileManager1 on this bus");
        return;
    }
    platform::linuxbackend::DBusDistributedNotifications extension(
        std::make_shared<platform::linuxbackend::StderrLog>(std::cerr, platform::LogLevel::error),
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, "bench-extension"));

    AppContext context;
    newfile::NewFileTool tool(context);
    tool.start();
    // Runs what start() queued, so that it is not charged to the first sample.
    QCoreApplication::processEvents();
    if (tool.store().templates().empty()) {
        state.SkipWithError("the tool has no templates");
        return;
    }
    const QString templateId = tool.store().templates().front().id();
    QTemporaryDir folder;
    const QString request =
        QString::fromUtf8(QJsonDocument(QJsonObject{{"template", templateId}, {"folder", folder.path()}})
                              .toJson(QJsonDocument::Compact));

    std::vector<double> samples;
    for (auto _ : state) {
        fileManager.revealed.clear();
        QEventLoop loop;
        fileManager.waiting = &loop;
        // The loop is also the timer's context object, so a timeout left over from a finished
        // iteration dies with its loop and can't end a later one.
        QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        // The clock starts just before the post and is read as soon as the loop ends, so the
        // checks and the clean-up below are not measured.
        clock.start();
        extension.post(newfile::FinderMenuBridge::Name::create, request);
        loop.exec();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        fileManager.waiting = nullptr;
        const QString made =
            fileManager.revealed.size() == 1 ? QUrl(fileManager.revealed[0]).toLocalFile() : "";
        if (made.isEmpty() || !made.startsWith(folder.path()) || !QFile::exists(made)) {
            state.SkipWithError("no new file was revealed in the folder asked for");
            return;
        }
        samples.push_back(ms);
        // Manual time is given in seconds, so 12 ms is passed as 0.012.
        state.SetIterationTime(ms / 1000);
        // The folder stays as a user's would: one new file at a time.
        if (QFileInfo(made).isDir())
            QDir(made).removeRecursively();
        else
            QFile::remove(made);
    }
    state.counters["median_ms"] = bench::quantile(samples, 0.5);
    state.counters["p95_ms"] = bench::quantile(samples, 0.95);
    state.counters["load_avg_1min"] = bench::loadAverage();
    tool.stop();
}
BENCHMARK(BM_CreateRequestToRevealedFile)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

} // namespace

// The platform variable is set before QApplication is constructed, because Qt reads it there; a
// value the caller already set is kept. The temporary home is declared first, so it is removed
// only after the application is gone.
int main(int argc, char** argv) {
    QTemporaryDir home;
    orbel::bench::useScratchHome(home);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return orbel::bench::runOnLinuxPlatform(argc, argv);
}
