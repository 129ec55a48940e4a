#pragma once

#include "../Log.h"
#include "../UserNotifications.h"

#include <QDBusConnection>
#include <QObject>

#include <map>
#include <memory>

class QDBusServiceWatcher;

namespace orbel::platform::linuxbackend {

// org.freedesktop.Notifications on the session bus. Notifications can be shown while a server
// owns the name, or the bus can start one; both are followed as they change.
class FreedesktopNotifications : public QObject, public UserNotifications {
    Q_OBJECT
public:
    FreedesktopNotifications(QDBusConnection bus, std::shared_ptr<Log> log);
    ~FreedesktopNotifications() override;

    bool isAuthorized() const override { return m_serverPresent || m_activatable; }
    void post(const UserNotification& notification) override;

private:
    void askBus(const QString& method, std::function<void(const QVariant&)> answer);

    QDBusConnection m_bus;
    std::shared_ptr<Log> m_log;
    QDBusServiceWatcher* m_watcher = nullptr;
    bool m_serverPresent = false;
    bool m_activatable = false;
    // Our identifier -> the server's id, so a repeated identifier replaces its notification.
    std::map<QString, uint> m_shown;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orbel::platform::linuxbackend
