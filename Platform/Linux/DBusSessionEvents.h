#pragma once

#include "../SessionEvents.h"
#include "../Shared/ObserverTable.h"

#include <QDBusConnection>
#include <QObject>

namespace orbel::platform::linuxbackend {

// Waking is logind's PrepareForSleep(false) on the system bus; unlocking is a screen saver's
// ActiveChanged(false) on the session bus (the freedesktop interface, which KDE, Xfce and others
// serve, and GNOME's own). Both buses are listened to from the first observer on.
class DBusSessionEvents : public QObject, public SessionEvents {
    Q_OBJECT
public:
    DBusSessionEvents(QDBusConnection systemBus = QDBusConnection::systemBus(),
                      QDBusConnection sessionBus = QDBusConnection::sessionBus());

    Handle observeWake(std::function<void()> observer) override;
    Handle observeUnlock(std::function<void()> observer) override;

private slots:
    void prepareForSleep(bool starting);
    void screenSaverActiveChanged(bool active);

private:
    void listen();

    QDBusConnection m_systemBus;
    QDBusConnection m_sessionBus;
    bool m_listening = false;
    ObserverTable<void()> m_wake;
    ObserverTable<void()> m_unlock;
};

} // namespace orbel::platform::linuxbackend
