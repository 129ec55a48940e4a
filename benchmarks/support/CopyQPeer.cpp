/*
 * Runs a CopyQ server in a private environment and drives it with short-lived copyq client
 * processes. The constructor prepares the one environment that server and clients share, which is
 * how both work on the same scratch data. start() has to succeed before fill(), run() or launch()
 * can reach a server. Failures are kept as text in m_problem, and the destructor shuts the server
 * down.
 */
#include "benchmarks/support/CopyQPeer.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace orbel::bench {

namespace {

// Entry i of the mixed history, newest first, written at the top of CopyQ's list so that the
// oldest entry ends at the bottom as in ours.
constexpr const char* kFillScript = R"(
var png = input();
var total = %1;
for (var i = total - 1; i >= 0; --i) {
    switch (i % 5) {
    case 0: add(String.fromCharCode(97 + i % 26).repeat(i % 500 == 0 ? 200000 : 120)); break;
    case 1: add("https://example.com/page/" + i); break;
    case 2: write(0, "image/png", png); break;
    case 3: write(0, "text/uri-list", "file:///home/ana/Documentos/relatorio-" + i + ".pdf",
                  "text/plain", "relatorio-" + i + ".pdf"); break;
    default: add("#1E90FF");
    }
}
print(count());
)";

} // namespace

CopyQPeer::CopyQPeer(const QString& home) {
    m_environment = QProcessEnvironment::systemEnvironment();
    const QString runtime = home + "/runtime";
    QDir().mkpath(runtime);
    // Owner-only access is what the XDG specification demands of a runtime directory.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_environment.insert("HOME", home);
    m_environment.insert("XDG_CONFIG_HOME", home + "/.config");
    m_environment.insert("XDG_DATA_HOME", home + "/.local/share");
    m_environment.insert("XDG_CACHE_HOME", home + "/.cache");
    m_environment.insert("XDG_RUNTIME_DIR", runtime);
    // Without this the clients would inherit the address of the user's session bus; the server
    // gets its own from dbus-run-session.
    m_environment.remove("DBUS_SESSION_BUS_ADDRESS");
    m_server.setProcessEnvironment(m_environment);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
}

CopyQPeer::~CopyQPeer() {
    if (m_server.state() == QProcess::NotRunning)
        return;
    // Asks CopyQ itself to quit, because m_server is the dbus-run-session wrapper, which ends once
    // its child has. Killing the wrapper is the fallback after ten seconds.
    run({"exit"}, {}, 5000);
    if (!m_server.waitForFinished(10000)) {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
}

bool CopyQPeer::installed() {
    return !QStandardPaths::findExecutable("copyq").isEmpty() &&
           !QStandardPaths::findExecutable("dbus-run-session").isEmpty();
}

bool CopyQPeer::start() {
    // Its own session bus, ended with it.
    m_server.start("dbus-run-session", {"--", "copyq"});
    if (!m_server.waitForStarted(5000)) {
        m_problem = "copyq did not start";
        return false;
    }
    // A started wrapper says nothing about the server inside it, so a trivial script is tried
    // until it answers. Failed tries leave their text in m_problem even when a later one succeeds,
    // so it has meaning only after a false result.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto answer = run({"eval", "print(1)"}, {}, 2000);
        if (answer && *answer == "1")
            return true;
        // Serves as both the 100 ms pause between tries and the check that the server has not
        // ended early.
        if (m_server.waitForFinished(100)) {
            m_problem = "copyq ended: " + QString::fromLocal8Bit(m_server.readAll());
            return false;
        }
    }
    m_problem = "copyq's server does not answer";
    return false;
}

bool CopyQPeer::fill(int count, const QByteArray& png) {
    // The limit is set before filling, since CopyQ drops the oldest items beyond it.
    if (!run({"config", "maxitems", QString::number(count)}))
        return false;
    // arg() fills only the %1 marker; the script's modulo signs have a space after them and stay
    // as they are. The script prints the final item count, which must equal the request. Ten
    // minutes are allowed.
    const auto stored = run({"eval", QString(kFillScript).arg(count)}, png, 600000);
    if (!stored || stored->trimmed().toInt() != count) {
        m_problem =
            QString("copyq holds %1 of %2 entries").arg(stored ? QString(*stored) : "none").arg(count);
        return false;
    }
    return true;
}

// Needs at least one argument, since the failure text quotes the first. A timeout, a failed start
// and a non-zero exit code all end in the same branch.
std::optional<QByteArray> CopyQPeer::run(const QStringList& arguments, const QByteArray& input,
                                         int timeoutMs) {
    QProcess command;
    command.setProcessEnvironment(m_environment);
    command.start("copyq", arguments);
    if (!input.isEmpty())
        command.write(input);
    // Marks the end of standard input; a script that calls input() would otherwise keep waiting
    // for more.
    command.closeWriteChannel();
    if (!command.waitForFinished(timeoutMs) || command.exitCode() != 0) {
        command.kill();
        command.waitForFinished(1000);
        m_problem = "copyq " + arguments.first() +
                    " failed: " + QString::fromLocal8Bit(command.readAllStandardError());
        return std::nullopt;
    }
    return command.readAllStandardOutput();
}

// The caller owns the process and must keep it while the command runs, because destroying a
// QProcess kills it. A failed start is not recorded in m_problem.
std::unique_ptr<QProcess> CopyQPeer::launch(const QStringList& arguments) {
    auto command = std::make_unique<QProcess>();
    command->setProcessEnvironment(m_environment);
    command->start("copyq", arguments);
    return command;
}

} // namespace orbel::bench
