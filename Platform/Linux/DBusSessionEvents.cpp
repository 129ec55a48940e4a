/*
 * Turns two D-Bus signals into wake and unlock notifications. Registering an observer of either
 * kind first connects the signals and then adds the observer to its own table. The slots later
 * notify that table when the signal's flag is false.
 */
#include "DBusSessionEvents.h"

namespace orbel::platform::linuxbackend {

DBusSessionEvents::DBusSessionEvents(QDBusConnection systemBus, QDBusConnection sessionBus)
    : m_systemBus(std::move(systemBus)), m_sessionBus(std::move(sessionBus)) {}

void DBusSessionEvents::listen() {
    if (m_listening)
        return;
    m_listening = true;
    if (m_systemBus.isConnected())
        m_systemBus.connect("org.freedesktop.login1", "/org/freedesktop/login1",
                            "org.freedesktop.login1.Manager", "PrepareForSleep", this,
                            SLOT(prepareForSleep(bool)));
    if (m_sessionBus.isConnected()) {
        // The empty service and path match the signal from whichever program and object sends it,
        // so the interface name alone selects it here.
        for (const char* interface : {"org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver"})
            m_sessionBus.connect(QString(), QString(), interface, "ActiveChanged", this,
                                 SLOT(screenSaverActiveChanged(bool)));
    }
}

Handle DBusSessionEvents::observeWake(std::function<void()> observer) {
    listen();
    return m_wake.add(std::move(observer));
}

Handle DBusSessionEvents::observeUnlock(std::function<void()> observer) {
    listen();
    return m_unlock.add(std::move(observer));
}

void DBusSessionEvents::prepareForSleep(bool starting) {
    if (!starting)
        m_wake.notify();
}

void DBusSessionEvents::screenSaverActiveChanged(bool active) {
    if (!active)
        m_unlock.notify();
}

} // namespace orbel::platform::linuxbackend
