#include "AccessibilitySwitch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace orbel::platform::linuxbackend {

namespace {
constexpr char kService[] = "org.a11y.Bus";
constexpr char kPath[] = "/org/a11y/bus";
constexpr char kProperties[] = "org.freedesktop.DBus.Properties";
constexpr char kStatus[] = "org.a11y.Status";
constexpr char kEnabled[] = "IsEnabled";
constexpr int kTimeoutMs = 1000;

// The switch as the launcher has it; nullopt when nobody answers.
std::optional<bool> isEnabled() {
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return std::nullopt;
    QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath, kProperties, "Get");
    get << QString(kStatus) << QString(kEnabled);
    const QDBusMessage reply = session.call(get, QDBus::Block, kTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

void setEnabled(bool on) {
    QDBusMessage set = QDBusMessage::createMethodCall(kService, kPath, kProperties, "Set");
    set << QString(kStatus) << QString(kEnabled) << QVariant::fromValue(QDBusVariant(on));
    // The answer changes nothing: the programs hear the change from the launcher.
    QDBusConnection::sessionBus().send(set);
}
} // namespace

Handle AccessibilitySwitch::hold() {
    if (m_state->holds++ == 0) {
        const auto enabled = isEnabled();
        m_state->turnedOn = enabled && !*enabled;
        if (m_state->turnedOn)
            setEnabled(true);
    }
    return Handle([state = m_state] {
        if (--state->holds == 0 && std::exchange(state->turnedOn, false))
            setEnabled(false);
    });
}

} // namespace orbel::platform::linuxbackend
