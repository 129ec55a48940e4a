/*
 * Sends and receives named notices between processes over D-Bus, as a broadcast signal or as a
 * method call. Both ways in meet at withSenderUser(), which finds out whether the sender runs as
 * this user, and then at deliver(), which calls the observers or logs the refusal. Answers are
 * kept in a bounded table, and notices that arrive before the answer wait in m_waiting. The bus is
 * only listened to from the first observe() on.
 */
#include "DBusDistributedNotifications.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <unistd.h>

namespace orbel::platform::linuxbackend {

namespace {
// Past this the question ends in an error, so waiting notices are not held forever.
constexpr int kUserQuestionDeadlineMs = 5000;
} // namespace

// Takes Notify(name, object) calls on the notices' path.
class DBusDistributedNotifications::CallReceiver : public QDBusVirtualObject {
public:
    explicit CallReceiver(DBusDistributedNotifications& owner) : m_owner(owner) {}
    QString introspect(const QString&) const override {
        return QString("<interface name=\"%1\"><method name=\"%2\"><arg name=\"name\" type=\"s\" "
                       "direction=\"in\"/><arg name=\"object\" type=\"s\" "
                       "direction=\"in\"/></method></interface>")
            .arg(kInterface, kCallMember);
    }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        return m_owner.handleCall(message);
    }

private:
    DBusDistributedNotifications& m_owner;
};

DBusDistributedNotifications::DBusDistributedNotifications(std::shared_ptr<Log> log, QDBusConnection bus)
    : m_log(std::move(log)), m_bus(std::move(bus)) {}

DBusDistributedNotifications::~DBusDistributedNotifications() {
    *m_alive = false;
    // The receiver holds a reference to this object, so its path is withdrawn before the members
    // are destroyed.
    if (m_callReceiver) {
        m_bus.unregisterObject(kPath);
        m_bus.unregisterService(kService);
    }
}

void DBusDistributedNotifications::post(const QString& name, const std::optional<QString>& object) {
    if (!m_bus.isConnected())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, kMember);
    // An empty object and an absent one look the same on the wire, and deliver() hands both to
    // observers as absent.
    signal << name << object.value_or(QString());
    m_bus.send(signal);
}

Handle DBusDistributedNotifications::observe(const QString& name, Observer observer) {
    // m_listening stays false when the connection fails, so the next observe() tries again.
    if (!m_listening && m_bus.isConnected()) {
        m_listening =
            m_bus.connect(QString(), kPath, kInterface, kMember, this, SLOT(received(QDBusMessage)));
        if (!m_listening)
            m_log->error(kProductCategory, "não foi possível ouvir os avisos de outros programas no D-Bus");
        m_callReceiver = std::make_unique<CallReceiver>(*this);
        if (!m_bus.registerVirtualObject(kPath, m_callReceiver.get()) || !m_bus.registerService(kService))
            m_log->error(kProductCategory,
                         QString("não foi possível receber avisos como %1 no D-Bus").arg(kService));
    }
    return m_observers[name].add(std::move(observer));
}

void DBusDistributedNotifications::remember(const QString& sender, bool sameUser) {
    // Unique names are never reused on a bus, so an answer stays true; only the count is bounded.
    if (m_senders.emplace(sender, sameUser).second)
        m_senderOrder.push_back(sender);
    // The sender learned first goes first, however recently it was heard from: the 65th sender
    // pushes out the 1st.
    while (m_senderOrder.size() > kMaxKnownSenders) {
        m_senders.erase(m_senderOrder.front());
        m_senderOrder.pop_front();
    }
}

void DBusDistributedNotifications::withSenderUser(const QString& sender, std::function<void(bool)> then) {
    const auto known = m_senders.find(sender);
    if (known != m_senders.end()) {
        // For a known sender the callback runs before this method returns, so callers must not
        // rely on it coming later.
        then(known->second);
        return;
    }
    auto& waiting = m_waiting[sender];
    // Callbacks queue in order of arrival, and only the first one for a sender sends the question
    // to the bus.
    waiting.push_back(std::move(then));
    if (waiting.size() > 1)
        return; // the question is already asked
    QDBusMessage question = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                           "org.freedesktop.DBus", "GetConnectionUnixUser");
    question << sender;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(question, kUserQuestionDeadlineMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [this, alive = m_alive, sender](QDBusPendingCallWatcher* finished) {
                         // Scheduled before the check below, so the watcher is freed even when the
                         // owner is already gone.
                         finished->deleteLater();
                         if (!*alive)
                             return;
                         const QDBusPendingReply<uint> reply = *finished;
                         // A sender already gone has no user to read: it counts as another's.
                         const bool same = !reply.isError() && reply.value() == ::getuid();
                         // Remembered before the callbacks run, so a further notice from this
                         // sender finds the answer instead of asking again. Extracting the list
                         // first lets a callback reach m_waiting without disturbing the loop.
                         remember(sender, same);
                         const auto callers = m_waiting.extract(sender);
                         if (!callers.empty()) {
                             for (const auto& then : callers.mapped())
                                 then(same);
                         }
                     });
}

void DBusDistributedNotifications::deliver(const QString& name, const QString& object, bool sameUser) {
    if (!sameUser) {
        m_log->info(kProductCategory,
                    QString("aviso \"%1\" de outro usuário (ou de quem saiu sem se identificar) ignorado")
                        .arg(Log::quoted(name)));
        return;
    }
    // Looked up again because the last observer may have left while the bus was being asked.
    const auto observers = m_observers.find(name);
    if (observers != m_observers.end())
        observers->second.notify(object.isEmpty() ? std::nullopt : std::optional(object));
}

void DBusDistributedNotifications::received(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    // Any program can send this signal with other arguments, so their count and types are checked
    // before use.
    if (arguments.size() != 2 || arguments[0].typeId() != QMetaType::QString ||
        arguments[1].typeId() != QMetaType::QString)
        return;
    const QString name = arguments[0].toString();
    const auto observers = m_observers.find(name);
    // A notice nobody observes is dropped here, which saves the question to the bus.
    if (observers == m_observers.end() || observers->second.isEmpty())
        return;
    withSenderUser(message.service(), [this, name, object = arguments[1].toString()](bool same) {
        deliver(name, object, same);
    });
}

bool DBusDistributedNotifications::handleCall(const QDBusMessage& message) {
    // False tells Qt that the message was not handled; true means that a reply has been sent or
    // will follow.
    if (message.interface() != kInterface || message.member() != kCallMember)
        return false;
    const QList<QVariant> arguments = message.arguments();
    // Only the signature "ss" guarantees the two strings that are read below by index.
    if (message.signature() != "ss") {
        m_bus.send(message.createErrorReply(QDBusError::InvalidArgs, "Notify takes (ss)"));
        return true;
    }
    // The caller waits for this reply, so the bus can still say whose it is.
    withSenderUser(message.service(), [this, message, name = arguments[0].toString(),
                                       object = arguments[1].toString()](bool same) {
        // The reply goes out before the observers run, so the caller does not wait for their work.
        m_bus.send(same ? message.createReply()
                        : message.createErrorReply(QDBusError::AccessDenied, "notices only from this user"));
        deliver(name, object, same);
    });
    return true;
}

} // namespace orbel::platform::linuxbackend
