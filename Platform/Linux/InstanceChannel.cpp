/*
 * Receives the links and reopen requests that other processes send over the session bus, and
 * climbs from a process to the ancestor that owns a window. Both slots look up the caller first
 * and answer AccessDenied before a callback can run; an unset callback leaves an accepted call
 * without effect.
 */
#include "InstanceChannel.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>

#include <unistd.h>

namespace orbel::platform::linuxbackend {

namespace {

std::optional<qint64> parentOf(qint64 pid) {
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // "pid (command) state ppid ...": the command may hold spaces and parentheses.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // For "42 (a) b) S 7 ..." the last parenthesis is the one before " S"; skipping it and the
    // space leaves "S" in fields[0] and the parent, 7, in fields[1].
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 2)
        return std::nullopt;
    bool ok = false;
    const qint64 parent = fields[1].toLongLong(&ok);
    return ok && parent > 0 ? std::optional<qint64>(parent) : std::nullopt;
}

} // namespace

std::optional<qint64> windowOwningAncestor(qint64 pid, const std::function<bool(qint64)>& hasWindow) {
    std::optional<qint64> current = pid;
    // Looks at 16 processes at the most, `pid` included, and stops before pid 1.
    for (int depth = 0; current && *current > 1 && depth < 16; ++depth) {
        if (hasWindow(*current))
            return current;
        current = parentOf(*current);
    }
    return std::nullopt;
}

std::optional<qint64> InstanceChannel::trustedCallerPid() {
    if (!calledFromDBus())
        return std::nullopt;
    QDBusConnectionInterface* bus = connection().interface();
    if (!bus)
        return std::nullopt;
    const auto uid = bus->serviceUid(message().service());
    if (!uid.isValid() || uid.value() != ::getuid())
        return std::nullopt;
    const auto pid = bus->servicePid(message().service());
    // 0 stands for the right user but an unknown process: the call is accepted, and Open passes it
    // on as nullopt.
    return pid.isValid() ? std::optional<qint64>(pid.value()) : std::optional<qint64>(0);
}

void InstanceChannel::Open(const QStringList& urls) {
    const auto caller = trustedCallerPid();
    if (!caller) {
        sendErrorReply(QDBusError::AccessDenied, "Tavrin Orbel: chamada recusada");
        return;
    }
    if (onOpen)
        onOpen(urls, *caller > 0 ? caller : std::nullopt);
}

void InstanceChannel::Reopen() {
    if (!trustedCallerPid()) {
        sendErrorReply(QDBusError::AccessDenied, "Tavrin Orbel: chamada recusada");
        return;
    }
    if (onReopen)
        onReopen();
}

} // namespace orbel::platform::linuxbackend
