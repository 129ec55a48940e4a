#pragma once

#include "tests/support/WaitFor.h"

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

namespace orbel::test {

// A session bus of the test's own, so that nothing reaches the user's desktop services. Its
// connections are made by name and closed with it.
class PrivateSessionBus {
public:
    PrivateSessionBus() = default;
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;
    ~PrivateSessionBus() {
        for (const QString& name : m_connections)
            QDBusConnection::disconnectFromBus(name);
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }

    static bool available() { return !QStandardPaths::findExecutable("dbus-daemon").isEmpty(); }

    // False when the daemon did not start or tell its address.
    bool start() {
        m_daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        if (!m_daemon.waitForStarted(5000) || !waitFor([&] { return m_daemon.canReadLine(); }))
            return false;
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        return !m_address.isEmpty();
    }

    // Starts the bus and makes it this process's session bus, and its children's, with a runtime
    // folder of its own: the accessibility bus launcher keeps its socket there, so one test's
    // launcher never removes another's.
    bool startAsSession() {
        if (!m_runtime.isValid() ||
            !QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return false;
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
        if (!start())
            return false;
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
        return true;
    }

    QString address() const { return m_address; }

    QDBusConnection connect(const QString& name) {
        m_connections << name;
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QTemporaryDir m_runtime;
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

} // namespace orbel::test
