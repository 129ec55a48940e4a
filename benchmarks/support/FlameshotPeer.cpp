/*
 * Runs a Flameshot daemon on a private session bus and launches capture clients against it.
 * start() writes the settings, brings up the bus, then the daemon, and returns once the daemon has
 * a bus name and has stopped using the processor. It also gives the spawner the environment that
 * leads clients to that bus, so it has to succeed before requestCapture(). Each process id from
 * requestCapture() goes back to reap(), while the destructor ends the daemon and the bus.
 */
#include "FlameshotPeer.h"

#include "ProcessCost.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace orbel::bench {

namespace {
// Qt's name for our own connection to the private bus, needed again to drop it in the destructor.
const QString kBusName = QStringLiteral("flameshot-bench");
// Applied separately to the wait for a bus name and the wait for idleness, so the two together can
// take 40 seconds.
constexpr auto kStartTimeout = std::chrono::seconds(20);

// The settings file of a user who has used it before: no welcome, help or tray icon.
const char* const kSettings = "[General]\n"
                              "showHelp=false\n"
                              "showStartupLaunchMessage=false\n"
                              "showDesktopNotification=false\n"
                              "disabledTrayIcon=true\n"
                              "checkForUpdates=false\n"
                              "autoCloseIdleDaemon=false\n";

} // namespace

bool FlameshotPeer::installed() {
    return !QStandardPaths::findExecutable("flameshot").isEmpty() &&
           !QStandardPaths::findExecutable("dbus-daemon").isEmpty();
}

FlameshotPeer::FlameshotPeer(const QString& home) : m_home(home) {}

FlameshotPeer::~FlameshotPeer() {
    // The daemon goes first, so that it still has its bus while shutting down. Each process gets 3
    // seconds to obey SIGTERM before it is killed.
    for (QProcess* process : {&m_daemon, &m_bus}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(3000);
            }
        }
    }
    QDBusConnection::disconnectFromBus(kBusName);
}

QString FlameshotPeer::start() {
    QDir().mkpath(m_home + "/.config/flameshot");
    QFile settings(m_home + "/.config/flameshot/flameshot.ini");
    if (!settings.open(QIODevice::WriteOnly) || settings.write(kSettings) < 0)
        return "cannot write Flameshot's settings";
    // Closing flushes the buffered text to disk before the daemon reads it.
    settings.close();

    // Without forking, the bus stays our direct child and the destructor can end it. It prints its
    // address as a line on standard output, which is read below.
    m_bus.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
    if (!m_bus.waitForStarted(5000) || !m_bus.waitForReadyRead(5000))
        return "dbus-daemon did not start";
    const QString address = QString::fromUtf8(m_bus.readLine()).trimmed();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", m_home);
    environment.insert("XDG_CONFIG_HOME", m_home + "/.config");
    environment.insert("XDG_DATA_HOME", m_home + "/.local/share");
    environment.insert("DBUS_SESSION_BUS_ADDRESS", address);
    // An inherited value such as "offscreen" would keep Flameshot's overlay off the real screen.
    environment.remove("QT_QPA_PLATFORM");
    m_spawn.setEnvironment(environment);

    m_daemon.setProcessEnvironment(environment);
    // Nothing here reads the daemon's output, and a full pipe could block it.
    m_daemon.setStandardOutputFile(QProcess::nullDevice());
    m_daemon.setStandardErrorFile(QProcess::nullDevice());
    m_daemon.start("flameshot", {});
    if (!m_daemon.waitForStarted(5000))
        return "the flameshot daemon did not start";

    QDBusConnection bus = QDBusConnection::connectToBus(address, kBusName);
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    // Without a bus interface the list is empty, which counts as not owned yet.
    const auto owned = [&] {
        const QStringList names =
            bus.interface() ? bus.interface()->registeredServiceNames().value() : QStringList();
        return std::any_of(names.begin(), names.end(), [](const QString& name) {
            return name.contains("flameshot", Qt::CaseInsensitive);
        });
    };
    while (!owned()) {
        if (std::chrono::steady_clock::now() > deadline || m_daemon.state() == QProcess::NotRunning)
            return "the flameshot daemon took no name on the bus";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return waitUntilIdle() ? QString() : "the flameshot daemon never went idle";
}

// Compares the daemon's processor ticks every 100 ms and needs five equal readings in a row; a
// change after four quiet ones starts the count again from zero.
bool FlameshotPeer::waitUntilIdle() {
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    long long last = cpuTicks(pid_t(m_daemon.processId()));
    int quietChecks = 0;
    // Half a second without using the processor.
    while (quietChecks < 5) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const long long now = cpuTicks(pid_t(m_daemon.processId()));
        quietChecks = now == last ? quietChecks + 1 : 0;
        last = now;
    }
    return true;
}

pid_t FlameshotPeer::requestCapture() {
    return m_spawn.spawn({"flameshot", "gui"});
}

// Polls for up to 100 × 50 ms, about 5 seconds, then kills the process and collects it. Ids of
// zero or below are ignored: a failed spawn gives -1, which kill() and waitpid() would take as
// many processes.
void FlameshotPeer::reap(pid_t process) {
    if (process <= 0)
        return;
    for (int i = 0; i < 100; ++i) {
        if (waitpid(process, nullptr, WNOHANG) == process)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(process, SIGKILL);
    waitpid(process, nullptr, 0);
}

} // namespace orbel::bench
