#include "Platform/Linux/GnomeShellOverview.h"
#include "Platform/Linux/X11Spaces.h"

#include "tests/support/PrivateSessionBus.h"
#include "tests/support/WaitFor.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include <gtest/gtest.h>

namespace orbel::platform::linuxbackend {
namespace {

using orbel::test::waitFor;

// GNOME Shell's OverviewActive as the shell serves it: read with Properties.Get, told with
// PropertiesChanged.
class FakeShell : public QDBusVirtualObject {
public:
    explicit FakeShell(QDBusConnection bus) : m_bus(std::move(bus)) {}

    bool start() {
        // The object is registered only if the bus name could be taken.
        return m_bus.registerService("org.gnome.Shell") && m_bus.registerVirtualObject("/org/gnome/Shell", this);
    }
    void leave() { m_bus.unregisterService("org.gnome.Shell"); }
    void setActive(bool active) {
        // Stored before the signal goes out, so that a read made in answer to the signal already
        // gets the new value.
        m_active = active;
        QDBusMessage changed =
            QDBusMessage::createSignal("/org/gnome/Shell", "org.freedesktop.DBus.Properties", "PropertiesChanged");
        // The signal carries three arguments: the interface, the changed properties with their
        // values, and the names of properties that changed without a value, here none.
        changed << QString("org.gnome.Shell") << QVariantMap{{"OverviewActive", active}} << QStringList();
        m_bus.send(changed);
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // Only this one read is answered; returning false leaves any other call to Qt as not
        // handled.
        if (message.interface() != "org.freedesktop.DBus.Properties" || message.member() != "Get" ||
            message.arguments() != QVariantList{"org.gnome.Shell", "OverviewActive"})
            return false;
        // Properties.Get returns a D-Bus variant, so the boolean is wrapped; without QDBusVariant
        // the reply would have the signature of a plain boolean.
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(m_active))));
        return true;
    }

private:
    QDBusConnection m_bus;
    bool m_active = false;
};

TEST(GnomeShellOverviewTest, TheOverviewIsReadFromTheShellAndFollowedAsItOpensAndCloses) {
    if (!test::PrivateSessionBus::available())
        GTEST_SKIP() << "needs dbus-daemon";
    test::PrivateSessionBus bus;
    ASSERT_TRUE(bus.start());
    FakeShell shell(bus.connect("shell"));
    ASSERT_TRUE(shell.start());
    // This signal is sent before anyone listens, so the first state can only come from reading the
    // property.
    shell.setActive(true);

    // Open already when the program starts; then closed and opened again.
    auto overview = std::make_shared<GnomeShellOverview>(bus.connect("orbel"));
    X11Spaces spaces(nullptr, overview);
    EXPECT_TRUE(spaces.knowsOverview());
    EXPECT_TRUE(waitFor([&] { return spaces.overviewIsOpen(); }));
    shell.setActive(false);
    EXPECT_TRUE(waitFor([&] { return !spaces.overviewIsOpen(); }));
    shell.setActive(true);
    EXPECT_TRUE(waitFor([&] { return spaces.overviewIsOpen(); }));
    // A shell that leaves the bus shows no overview.
    shell.leave();
    // No change signal says that the overview closed, so this has to follow from the bus name
    // losing its owner.
    EXPECT_TRUE(waitFor([&] { return !spaces.overviewIsOpen(); }));

    // Elsewhere nothing tells of an overview.
    EXPECT_FALSE(X11Spaces(nullptr).knowsOverview());
    EXPECT_FALSE(X11Spaces(nullptr).overviewIsOpen());
}

} // namespace
} // namespace orbel::platform::linuxbackend
