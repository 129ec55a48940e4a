#pragma once

#include "../DistributedNotifications.h"
#include "../Log.h"
#include "../Shared/ObserverTable.h"

#include <QDBusConnection>
#include <QObject>

#include <map>
#include <memory>

class QDBusMessage;

namespace orbel::platform::linuxbackend {

// Notices as the session-bus signal br.com.tavrin.orbel.Distributed.Notification(name, object),
// an absent object sent as "". The session bus is the user's own, but a bus can be shared, so
// every sender's user id is asked of the bus (once per connection) and other users are dropped.
class DBusDistributedNotifications : public QObject, public DistributedNotifications {
    Q_OBJECT
public:
    static constexpr auto kPath = "/br/com/tavrin/orbel/Distributed";
    static constexpr auto kInterface = "br.com.tavrin.orbel.Distributed";
    static constexpr auto kMember = "Notification";

    DBusDistributedNotifications(std::shared_ptr<Log> log,
                                 QDBusConnection bus = QDBusConnection::sessionBus());

    void post(const QString& name, const std::optional<QString>& object) override;
    Handle observe(const QString& name, Observer observer) override;

private slots:
    void received(const QDBusMessage& message);

private:
    bool fromThisUser(const QString& sender);

    std::shared_ptr<Log> m_log;
    QDBusConnection m_bus;
    bool m_listening = false;
    std::map<QString, ObserverTable<void(const std::optional<QString>&)>> m_observers;
    std::map<QString, bool> m_senders;
};

} // namespace orbel::platform::linuxbackend
