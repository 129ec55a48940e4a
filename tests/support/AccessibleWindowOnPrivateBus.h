#pragma once

#include "tests/support/PrivateSessionBus.h"
#include "tests/support/WaitFor.h"

#include <QProcess>

namespace orbel::test {

// The accessible test window in another process, its tree on an accessibility bus of the test's
// own: the session bus and the runtime folder are private, so the bus launcher's socket is too.
// Starting it points this process at that bus as well.
class AccessibleWindowOnPrivateBus {
public:
    AccessibleWindowOnPrivateBus() = default;
    AccessibleWindowOnPrivateBus(const AccessibleWindowOnPrivateBus&) = delete;
    AccessibleWindowOnPrivateBus& operator=(const AccessibleWindowOnPrivateBus&) = delete;
    ~AccessibleWindowOnPrivateBus() {
        if (m_window.state() != QProcess::NotRunning) {
            m_window.kill();
            m_window.waitForFinished(5000);
        }
    }

    static bool available() { return PrivateSessionBus::available(); }

    // Empty once `program`'s window is on screen; else what failed.
    QString start(const QString& program) {
        if (!m_bus.startAsSession())
            return "the session bus did not start";

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        env.insert("QT_QPA_PLATFORM", "xcb");
        m_window.setProcessEnvironment(env);
        m_window.start(program, {});
        if (!m_window.waitForStarted(5000))
            return "the test window did not start";
        if (!waitFor([&] { return m_window.canReadLine(); }, 10000))
            return "the test window was not shown";
        return {};
    }

    qint64 processId() const { return m_window.processId(); }

private:
    PrivateSessionBus m_bus;
    QProcess m_window;
};

} // namespace orbel::test
