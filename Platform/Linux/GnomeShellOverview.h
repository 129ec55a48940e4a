#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

namespace orbel::platform::linuxbackend {

// Whether GNOME Shell's overview shows: the property OverviewActive of org.gnome.Shell on
// /org/gnome/Shell, read once and then kept from its PropertiesChanged signals, so that asking
// costs no call on the bus. False while the shell is not on the bus or has not answered yet.
class GnomeShellOverview : public QObject {
    Q_OBJECT
public:
    explicit GnomeShellOverview(QDBusConnection bus = QDBusConnection::sessionBus());

    bool isActive() const { return m_active; }

private slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void read();

    QDBusConnection m_bus;
    QDBusServiceWatcher* m_owner;
    bool m_active = false;
};

} // namespace orbel::platform::linuxbackend
