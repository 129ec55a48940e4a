#include "AccessibilitySwitch.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <utility>

namespace orbel::platform::linuxbackend {

namespace {
constexpr char kService[] = "org.a11y.Bus";
constexpr char kPath[] = "/org/a11y/bus";
constexpr char kProperties[] = "org.freedesktop.DBus.Properties";
constexpr char kStatus[] = "org.a11y.Status";
constexpr char kEnabled[] = "IsEnabled";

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
    if (m_state->holds++ == 0 && m_state->bus.isConnected()) {
        // Asked without waiting: the launcher is started on demand, which on a busy machine takes
        // longer than the program may stand still. The switch is turned on when the answer comes,
        // if it is still held by then and nobody else has turned it on.
        QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath, kProperties, "Get");
        get << QString(kStatus) << QString(kEnabled);
        auto* watcher = new QDBusPendingCallWatcher(m_state->bus.asyncCall(get));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [state = m_state](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            const QDBusPendingReply<QDBusVariant> reply = *call;
            if (reply.isError() || state->holds == 0 || state->turnedOn || reply.value().variant().toBool())
                return;
            state->turnedOn = true;
            setEnabled(state->bus, true);
        });
    }
    return Handle([state = m_state] {
        if (--state->holds == 0 && std::exchange(state->turnedOn, false))
            setEnabled(state->bus, false);
    });
}

} // namespace orbel::platform::linuxbackend
