#include "DBusDistributedNotifications.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <unistd.h>

namespace orbel::platform::linuxbackend {

DBusDistributedNotifications::DBusDistributedNotifications(std::shared_ptr<Log> log, QDBusConnection bus)
    : m_log(std::move(log)), m_bus(std::move(bus)) {}

void DBusDistributedNotifications::post(const QString& name, const std::optional<QString>& object) {
    if (!m_bus.isConnected())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, kMember);
    signal << name << object.value_or(QString());
    m_bus.send(signal);
}

Handle DBusDistributedNotifications::observe(const QString& name, Observer observer) {
    if (!m_listening && m_bus.isConnected()) {
        m_listening =
            m_bus.connect(QString(), kPath, kInterface, kMember, this, SLOT(received(QDBusMessage)));
        if (!m_listening)
            m_log->error(kProductCategory, "não foi possível ouvir os avisos de outros programas no D-Bus");
    }
    return m_observers[name].add(std::move(observer));
}

bool DBusDistributedNotifications::fromThisUser(const QString& sender) {
    const auto known = m_senders.find(sender);
    if (known != m_senders.end())
        return known->second;
    const auto uid = m_bus.interface()->serviceUid(sender);
    const bool same = uid.isValid() && uid.value() == ::getuid();
    m_senders[sender] = same;
    return same;
}

void DBusDistributedNotifications::received(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() != 2 || arguments[0].typeId() != QMetaType::QString ||
        arguments[1].typeId() != QMetaType::QString)
        return;
    const auto observers = m_observers.find(arguments[0].toString());
    if (observers == m_observers.end() || observers->second.isEmpty())
        return;
    if (!fromThisUser(message.service())) {
        m_log->info(kProductCategory,
                    QString("aviso \"%1\" de outro usuário ignorado").arg(arguments[0].toString()));
        return;
    }
    const QString object = arguments[1].toString();
    observers->second.notify(object.isEmpty() ? std::nullopt : std::optional(object));
}

} // namespace orbel::platform::linuxbackend
