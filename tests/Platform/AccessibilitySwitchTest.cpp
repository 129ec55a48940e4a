#include "Platform/Linux/AccessibilitySwitch.h"
#include "Platform/Linux/ThreadHandOff.h"

#include "tests/support/PrivateSessionBus.h"
#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace orbel::platform::linuxbackend {
namespace {

// The accessibility bus launcher's switch, answered from a thread of its own. While `late` is set
// it answers a read only once the test lets it (`gate`), as a launcher still starting does.
class FakeStatus : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(bool IsEnabled READ isEnabled WRITE setEnabled)
public:
    bool isEnabled() {
        if (late)
            gate.acquire();
        ++reads;
        return enabled;
    }
    void setEnabled(bool on) {
        enabled = on;
        ++writes;
    }
    std::atomic<bool> enabled = false;
    std::atomic<int> writes = 0;
    std::atomic<int> reads = 0;
    std::atomic<bool> late = false;
    QSemaphore gate;
};

class AccessibilitySwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::PrivateSessionBus::available())
            GTEST_SKIP() << "needs dbus-daemon";
        ASSERT_TRUE(m_bus.start());
        // Qt's wait for the thread is unseen by ThreadSanitizer: what the thread did to the fake
        // is handed over at its end, before the fake goes.
        QObject::connect(&m_thread, &QThread::finished, [this] { handOffRelease(&m_status); });
        m_thread.start();
        m_status.moveToThread(&m_thread);
        QDBusConnection launcher = m_bus.connect("orbel-a11y-launcher");
        ASSERT_TRUE(launcher.registerService("org.a11y.Bus"));
        ASSERT_TRUE(launcher.registerObject("/org/a11y/bus", &m_status, QDBusConnection::ExportAllProperties));
    }
    void TearDown() override {
        m_thread.quit();
        m_thread.wait();
        handOffAcquire(&m_status);
    }

    test::PrivateSessionBus m_bus;
    QThread m_thread;
    FakeStatus m_status;
};

TEST_F(AccessibilitySwitchTest, TurnsAccessibilityOnWhileHeldAndBackOffOnlyWhenItWasOff) {
    QDBusConnection user = m_bus.connect("orbel-a11y-user");
    AccessibilitySwitch accessibility(user);
    // The launcher's answer, asked on the switch's own connection: after anything it sent there.
    const auto answered = [&] {
        QDBusMessage get =
            QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get");
        get << QString("org.a11y.Status") << QString("IsEnabled");
        const QDBusMessage reply = user.call(get);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return !reply.arguments().isEmpty() && reply.arguments().first().value<QDBusVariant>().variant().toBool();
    };
    {
        Handle first = accessibility.hold();
        EXPECT_TRUE(test::waitFor(answered));
        Handle second = accessibility.hold();
        first.release();
        EXPECT_TRUE(answered());
    }
    EXPECT_FALSE(answered());
    EXPECT_EQ(m_status.writes, 2);

    // Switched on by someone else (a screen reader): held until its answer is in, then dropped,
    // it is never written. The launcher's answer has come once a question asked after it has.
    m_status.enabled = true;
    const int reads = m_status.reads;
    Handle held = accessibility.hold();
    ASSERT_TRUE(test::waitFor([&] { return m_status.reads == reads + 1; }));
    EXPECT_TRUE(answered());
    QCoreApplication::processEvents();
    held.release();
    EXPECT_TRUE(answered());
    EXPECT_EQ(m_status.writes, 2);
}

TEST_F(AccessibilitySwitchTest, AHoldWaitsForNoLauncherAndTurnsAccessibilityOnOnceOneAnswers) {
    QDBusConnection user = m_bus.connect("orbel-a11y-user");
    AccessibilitySwitch accessibility(user);
    m_status.late = true;
    Handle held = accessibility.hold();
    m_status.gate.release();
    EXPECT_TRUE(test::waitFor([&] { return m_status.enabled.load(); }));
    held.release();
    EXPECT_TRUE(test::waitFor([&] { return !m_status.enabled; }));
    EXPECT_EQ(m_status.writes, 2);
}

} // namespace
} // namespace orbel::platform::linuxbackend

#include "AccessibilitySwitchTest.moc"
