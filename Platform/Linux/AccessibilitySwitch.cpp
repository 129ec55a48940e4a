#include "AccessibilitySwitch.h"

#include <QDBusMessage>
#include <QDBusVariant>

#include <optional>
#include <utility>

namespace orbel::platform::linuxbackend {

namespace {
constexpr char kService[] = "org.a11y.Bus";
constexpr char kPath[] = "/org/a11y/bus";
constexpr char kProperties[] = "org.freedesktop.DBus.Properties";
constexpr char kStatus[] = "org.a11y.Status";
constexpr char kEnabled[] = "IsEnabled";
constexpr int kTimeoutMs = 1000;

// The switch as the launcher has it; nullopt when nobody answers.
std::optional<bool> isEnabled(QDBusConnection& bus) {
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath, kProperties, "Get");
    get << QString(kStatus) << QString(kEnabled);
    const QDBusMessage reply = bus.call(get, QDBus::Block, kTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

void setEnabled(QDBusConnection& bus, bool on) {
    QDBusMessage set = QDBusMessage::createMethodCall(kService, kPath, kProperties, "Set");
    set << QString(kStatus) << QString(kEnabled) << QVariant::fromValue(QDBusVariant(on));
    // The answer changes nothing: the programs hear the change from the launcher.
    bus.send(set);
}
} // namespace

Handle AccessibilitySwitch::hold() {
    if (!m_state)
        m_state = std::make_shared<State>(QDBusConnection::sessionBus());
    if (m_state->holds++ == 0) {
        const auto enabled = isEnabled(m_state->bus);
        m_state->turnedOn = enabled && !*enabled;
        if (m_state->turnedOn)
            setEnabled(m_state->bus, true);
    }
    return Handle([state = m_state] {
        if (--state->holds == 0 && std::exchange(state->turnedOn, false))
            setEnabled(state->bus, false);
    });
}

} // namespace orbel::platform::linuxbackend
