#include "Platform/Linux/DBusDistributedNotifications.h"
#include "Platform/Sim/SimLog.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QProcessEnvironment>

#include "tests/support/PrivateSessionBus.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

namespace orbel::platform::linuxbackend {
namespace {

using orbel::test::waitFor;

class DBusDistributedNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::PrivateSessionBus::available())
            GTEST_SKIP() << "needs dbus-daemon";
        ASSERT_TRUE(m_bus.start());
        m_notices = std::make_unique<DBusDistributedNotifications>(m_log, m_bus.connect("orbel-notices"));
        m_handle = m_notices->observe(
            "br.com.tavrin.orbel.newfile.create",
            [this](const std::optional<QString>& object) { heard << object.value_or("<none>"); });
    }
    void TearDown() override {
        m_handle.release();
        m_notices.reset();
    }
    // A process that sends one notice with a tool of the system and ends.
    int runTool(const QString& program, const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", m_bus.address());
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        // The notices' answers come from this thread's event loop: keep it running while waiting.
        if (!waitFor([&] { return process.state() == QProcess::NotRunning; }, 20000))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    test::PrivateSessionBus m_bus;
    std::shared_ptr<sim::SimLog> m_log = std::make_shared<sim::SimLog>();
    std::unique_ptr<DBusDistributedNotifications> m_notices;
    Handle m_handle;
    QStringList heard;
};

// A short-lived process of this user calls, waits for the reply and ends: its notice is taken.
TEST_F(DBusDistributedNotificationsTest, AShortLivedSenderOfThisUserIsHeard) {
    if (QStandardPaths::findExecutable("gdbus").isEmpty())
        GTEST_SKIP() << "needs gdbus";
    const int status =
        runTool("gdbus", {"call", "--session", "--dest", DBusDistributedNotifications::kService,
                          "--object-path", DBusDistributedNotifications::kPath, "--method",
                          QString("%1.%2").arg(DBusDistributedNotifications::kInterface,
                                               DBusDistributedNotifications::kCallMember),
                          "br.com.tavrin.orbel.newfile.create", "{\"template\":\"Texto.txt\"}"});
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(waitFor([&] { return !heard.isEmpty(); }));
    EXPECT_EQ(heard, QStringList({"{\"template\":\"Texto.txt\"}"}));
}

// A sender gone before its user could be read is never taken for this user.
TEST_F(DBusDistributedNotificationsTest, ASenderGoneWithoutItsUserReadIsDropped) {
    if (QStandardPaths::findExecutable("dbus-send").isEmpty())
        GTEST_SKIP() << "needs dbus-send";
    QDBusConnection watcher = m_bus.connect("orbel-watcher");
    const auto namesNow = [&] {
        const QDBusMessage reply = watcher.call(QDBusMessage::createMethodCall(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames"));
        return reply.arguments().value(0).toStringList().size();
    };
    const auto before = namesNow();
    // dbus-send without --print-reply asks for no reply and leaves at once.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", m_bus.address());
    process.setProcessEnvironment(environment);
    process.start("dbus-send", {"--session", "--type=method_call",
                                QString("--dest=%1").arg(DBusDistributedNotifications::kService),
                                DBusDistributedNotifications::kPath,
                                QString("%1.%2").arg(DBusDistributedNotifications::kInterface,
                                                     DBusDistributedNotifications::kCallMember),
                                "string:br.com.tavrin.orbel.newfile.create", "string:{}"});
    ASSERT_TRUE(process.waitForFinished(20000));
    // Blocking calls only: the notice waits in the queue until the sender has left the bus.
    QElapsedTimer clock;
    clock.start();
    while (namesNow() != before && clock.elapsed() < 20000) {
    }
    ASSERT_EQ(namesNow(), before);
    ASSERT_TRUE(waitFor([&] { return m_log->contains("ignorado"); }));
    EXPECT_TRUE(heard.isEmpty());
}

// Signals from many senders: all of this user's are heard, and only a bounded number is remembered.
TEST_F(DBusDistributedNotificationsTest, SignalsAreHeardAndTheSendersRememberedAreBounded) {
    constexpr int kSenders = int(DBusDistributedNotifications::kMaxKnownSenders) + 16;
    for (int i = 0; i < kSenders; ++i) {
        DBusDistributedNotifications sender(m_log, m_bus.connect(QString("orbel-sender-%1").arg(i)));
        sender.post("br.com.tavrin.orbel.newfile.create", QString::number(i));
        ASSERT_TRUE(waitFor([&] { return heard.size() == i + 1; })) << i;
    }
    EXPECT_EQ(heard.first(), "0");
    EXPECT_EQ(heard.last(), QString::number(kSenders - 1));
    EXPECT_LE(m_notices->knownSenderCount(), DBusDistributedNotifications::kMaxKnownSenders);
}

} // namespace
} // namespace orbel::platform::linuxbackend
