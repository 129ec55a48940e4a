/*
 * Keeps a local copy of one D-Bus property so that isActive() can answer at once. The constructor
 * subscribes to changes and then calls read() for the starting value; after that, signals update
 * m_active directly or trigger another read(). The service watcher covers the shell restarting,
 * with a new read when it registers and a reset to false when it leaves.
 */
#include "GnomeShellOverview.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace orbel::platform::linuxbackend {

namespace {

// Serves as the interface name too, both in the Get call and in the check on incoming signals.
const QString kShellService = QStringLiteral("org.gnome.Shell");
const QString kShellPath = QStringLiteral("/org/gnome/Shell");
const QString kShellProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kOverviewProperty = QStringLiteral("OverviewActive");

} // namespace

GnomeShellOverview::GnomeShellOverview(QDBusConnection bus)
    : m_bus(std::move(bus)),
      m_owner(new QDBusServiceWatcher(kShellService, m_bus,
                                      QDBusServiceWatcher::WatchForRegistration |
                                          QDBusServiceWatcher::WatchForUnregistration,
                                      this)) {
    // Subscribed before the first read, so a change made while that read is under way is not lost.
    m_bus.connect(kShellService, kShellPath, kShellProperties, "PropertiesChanged", this,
                  SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    // A shell that comes (again) is asked afresh; one that went shows no overview.
    connect(m_owner, &QDBusServiceWatcher::serviceRegistered, this, [this] { read(); });
    connect(m_owner, &QDBusServiceWatcher::serviceUnregistered, this, [this] { m_active = false; });
    read();
}

void GnomeShellOverview::read() {
    QDBusMessage get = QDBusMessage::createMethodCall(kShellService, kShellPath, kShellProperties, "Get");
    get << kShellService << kOverviewProperty;
    // Never waited for: the answer lands on the main loop.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        // An error, as when no shell is on the bus, leaves m_active as it was.
        if (!reply.isError())
            m_active = reply.value().variant().toBool();
        call->deleteLater();
    });
}

void GnomeShellOverview::propertiesChanged(const QString& interface, const QVariantMap& changed,
                                           const QStringList& invalidated) {
    // PropertiesChanged is shared by all interfaces at this path; the first argument tells whose
    // properties changed.
    if (interface != kShellService)
        return;
    if (changed.contains(kOverviewProperty))
        m_active = changed.value(kOverviewProperty).toBool();
    else if (invalidated.contains(kOverviewProperty))
        read();
}

} // namespace orbel::platform::linuxbackend
