/*
 * Starts the helper processes a desktop benchmark needs and ends them with the object. start()
 * brings up a tray and a private bus and publishes the bus address in this process's environment,
 * so it comes before any mock on the system bus. Processes go into m_processes in starting order,
 * and the destructor walks that list backwards. Peers are handed out only once they have settled.
 */
#include "DesktopServices.h"

#include "ProcessCost.h"

#include <QStandardPaths>

#include <algorithm>

namespace orbel::bench {

namespace {
// Limit of each single wait, not of a whole call, which may make several.
constexpr int kStartMs = 20000;
// The one whose python3-dbusmock is installed, not one a user's path puts first.
const QString kPython = QStringLiteral("/usr/bin/python3");
} // namespace

namespace {
// Asks politely first, then kills, so one stubborn process costs about six seconds at most.
void end(QProcess& process) {
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}
} // namespace

DesktopServices::~DesktopServices() {
    // The peers first, the bus they use last.
    for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it)
        end(**it);
}

// Erasing the entry destroys the QProcess, so the caller's pointer is dead afterwards. Null or an
// already stopped process matches nothing and is ignored.
void DesktopServices::stop(QProcess* process) {
    const auto it = std::find_if(m_processes.begin(), m_processes.end(),
                                 [process](const auto& started) { return started.get() == process; });
    if (it == m_processes.end())
        return;
    end(**it);
    m_processes.erase(it);
}

// The list keeps ownership and the result is borrowed, valid until stop() or the destructor. Null
// means the program did not start, and nothing is added.
QProcess* DesktopServices::launch(const QString& program, const QStringList& arguments) {
    auto process = std::make_unique<QProcess>();
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(program, arguments);
    if (!process->waitForStarted(kStartMs))
        return nullptr;
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
}

QString DesktopServices::start() {
    for (const char* program : {"trayer", "dbus-daemon"}) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            return QString("%1 is not installed (scripts/install-deps)").arg(program);
    }
    if (!launch("trayer", {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24",
                           "--transparent", "false"}))
        return "trayer did not start";

    // Not started through launch(), which discards standard output: the daemon prints its address
    // there.
    auto bus = std::make_unique<QProcess>();
    bus->start("dbus-daemon", {"--session", "--nofork", "--print-address"});
    if (!bus->waitForStarted(kStartMs) || !bus->waitForReadyRead(kStartMs))
        return "the private system bus did not start";
    // Children started from here on inherit the address, which is how the mocks and dbus-send find
    // this bus. The trim removes the line break that ends the printed address.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus->readLine().trimmed());
    m_processes.push_back(std::move(bus));
    return {};
}

QString DesktopServices::addMock(Bus bus, const QString& templateName, const QString& busName) {
    const QString busOption = bus == Bus::system ? "--system" : "--session";
    if (!launch(kPython, {"-m", "dbusmock", busOption, "--template", templateName}))
        return "python3-dbusmock did not start";
    // Set up, not timed: polled until the name is taken.
    for (int attempt = 0; attempt < kStartMs / 100; ++attempt) {
        // A running interpreter does not yet own the name, so the bus is asked directly. 20000 /
        // 100 gives 200 tries with 0.1 s between them, about 20 s plus the time of the queries.
        QProcess check;
        check.start("dbus-send",
                    {busOption, "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                     "org.freedesktop.DBus.NameHasOwner", "string:" + busName});
        if (check.waitForFinished(kStartMs) && check.readAllStandardOutput().contains("boolean true"))
            return {};
        runOurLoopFor(0.1);
    }
    return QString("%1 (python3-dbusmock) did not come up").arg(busName);
}

// Null covers a program that is not installed, did not start, did not become quiet in 20 s or has
// already exited. In the last two cases the process stays in the list until the destructor.
QProcess* DesktopServices::startPeer(const QString& program, const QStringList& arguments) {
    if (QStandardPaths::findExecutable(program).isEmpty())
        return nullptr;
    QProcess* process = launch(program, arguments);
    if (!process || !waitUntilQuiet(pid_t(process->processId()), kStartMs / 1000.0))
        return nullptr;
    return process->state() == QProcess::Running ? process : nullptr;
}

} // namespace orbel::bench
