/*
 * Sends desktop notifications over D-Bus without waiting for the replies. The constructor puts two
 * questions to the bus; their answers, and later owner changes, set the flags that isAuthorized()
 * reads, so it says false until a positive one lands. post() does not consult those flags, and
 * keeps the id the server returns in m_shown for the next post with the same identifier. The reply
 * watchers have no parent and can outlive this object, so their handlers share m_alive and check
 * it first.
 */
#include "FreedesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>

namespace orbel::platform::linuxbackend {

namespace {
constexpr char kNotificationsService[] = "org.freedesktop.Notifications";
constexpr char kNotificationsPath[] = "/org/freedesktop/Notifications";
constexpr int kDeadlineMs = 5000;
} // namespace

FreedesktopNotifications::FreedesktopNotifications(QDBusConnection bus, std::shared_ptr<Log> log)
    : m_bus(std::move(bus)), m_log(std::move(log)) {
    // Without a bus both flags stay false, and nothing is asked or followed.
    if (!m_bus.isConnected())
        return;
    m_watcher = new QDBusServiceWatcher(kNotificationsService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                m_serverPresent = !newOwner.isEmpty();
            });
    // Asked only after the owner watcher is connected, so a server that comes or goes around this
    // question is still noticed.
    askBus("NameHasOwner", [this](const QVariant& answer) { m_serverPresent = answer.toBool(); });
    askBus("ListActivatableNames",
           [this](const QVariant& answer) { m_activatable = answer.toStringList().contains(kNotificationsService); });
}

// Pending replies hold copies of this pointer, so they see the false written here and leave the
// destroyed object alone.
FreedesktopNotifications::~FreedesktopNotifications() {
    *m_alive = false;
}

// Runs `answer` with the reply's first argument once it arrives. On an error, a timeout or an
// empty reply `answer` is never called, so the flag it would set keeps its value.
void FreedesktopNotifications::askBus(const QString& method, std::function<void(const QVariant&)> answer) {
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                       "org.freedesktop.DBus", method);
    // The other method asked here takes no argument.
    if (method == "NameHasOwner")
        call << QString(kNotificationsService);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kDeadlineMs));
    connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
            [alive = m_alive, answer = std::move(answer)](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusMessage reply = finished->reply();
                if (*alive && reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                    answer(reply.arguments().front());
            });
}

void FreedesktopNotifications::post(const UserNotification& notification) {
    if (!m_bus.isConnected()) {
        m_log->error(kProductCategory, "notificação não enviada: sem barramento de sessão");
        return;
    }
    QVariantMap hints;
    if (notification.sound)
        hints.insert("sound-name", QString("message-new-instant"));
    else
        hints.insert("suppress-sound", true);
    const auto shown = m_shown.find(notification.identifier);
    // Zero asks for a new notification; a stored id, say 7, asks the server to put this one in the
    // place of notification 7.
    const uint replaces = shown == m_shown.end() ? 0u : shown->second;
    QDBusMessage call = QDBusMessage::createMethodCall(kNotificationsService, kNotificationsPath, kNotificationsService, "Notify");
    // The closing -1 leaves the time on screen to the server.
    call << QString("Tavrin Orbel") << replaces << QString("drive-harddisk") << notification.title
         << notification.body << QStringList() << hints << -1;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kDeadlineMs));
    connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
            [this, alive = m_alive, identifier = notification.identifier](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusMessage reply = finished->reply();
                // Must come before m_log or m_shown is touched, as both belong to an object that
                // may be gone.
                if (!*alive)
                    return;
                if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                    m_log->error(kProductCategory, "notificação não enviada: " + reply.errorMessage());
                    return;
                }
                // Stored only after a good reply, so a failed post leaves the earlier id in place
                // for the next try.
                m_shown[identifier] = reply.arguments().front().toUInt();
            });
}

} // namespace orbel::platform::linuxbackend
