#pragma once

#include "../DistributedNotifications.h"
#include "../Log.h"
#include "../Shared/ObserverTable.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QObject>

#include <deque>
#include <functional>
#include <map>
#include <memory>

class QDBusMessage;

namespace orbel::platform::linuxbackend {

// Notices as the session-bus signal br.com.tavrin.orbel.Distributed.Notification(name, object),
// an absent object sent as "". The session bus is the user's own, but a bus can be shared, so
// every sender's user id is asked of the bus (once per connection) and other users are dropped.
//
// A signal carries no credentials, and a sender that quits at once is gone before the bus can be
// asked. So an observing process also owns the name br.com.tavrin.orbel.Distributed and takes the
// same notice as the method call Notify(name, object) on the same path: the caller waits for the
// reply, so its user is read while it is still there. A caller gone before that (it asked for no
// reply) is dropped.
class DBusDistributedNotifications : public QObject, public DistributedNotifications {
    Q_OBJECT
public:
    static constexpr auto kService = "br.com.tavrin.orbel.Distributed";
    static constexpr auto kPath = "/br/com/tavrin/orbel/Distributed";
    static constexpr auto kInterface = "br.com.tavrin.orbel.Distributed";
    static constexpr auto kMember = "Notification";
    static constexpr auto kCallMember = "Notify";
    // Senders whose user is remembered; past it the oldest are forgotten (and asked again).
    static constexpr std::size_t kMaxKnownSenders = 64;

    DBusDistributedNotifications(std::shared_ptr<Log> log,
                                 QDBusConnection bus = QDBusConnection::sessionBus());
    ~DBusDistributedNotifications() override;

    void post(const QString& name, const std::optional<QString>& object) override;
    Handle observe(const QString& name, Observer observer) override;

    std::size_t knownSenderCount() const { return m_senders.size(); }

private slots:
    void received(const QDBusMessage& message);

private:
    class CallReceiver;

    // Runs `then` with whether the sender is of this user, at once when known, else when the bus
    // answers; a sender's notices keep their order.
    void withSenderUser(const QString& sender, std::function<void(bool sameUser)> then);
    void remember(const QString& sender, bool sameUser);
    void deliver(const QString& name, const QString& object, bool sameUser);
    bool handleCall(const QDBusMessage& message);

    std::shared_ptr<Log> m_log;
    QDBusConnection m_bus;
    bool m_listening = false;
    std::unique_ptr<CallReceiver> m_callReceiver;
    std::map<QString, ObserverTable<void(const std::optional<QString>&)>> m_observers;
    std::map<QString, bool> m_senders;
    std::deque<QString> m_senderOrder;
    std::map<QString, std::vector<std::function<void(bool)>>> m_waiting;
    // Cleared on destruction, so late answers of the bus do nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orbel::platform::linuxbackend
