#pragma once

#include "../PowerSource.h"
#include "../Shared/ObserverTable.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QVariantMap>

#include <optional>

namespace orbel::platform::linuxbackend {

// UPower's OnBattery on the system bus, followed through its PropertiesChanged signal and the
// daemon coming and going. Without UPower the kernel's power supplies answer.
class LinuxPowerSource : public QObject, public PowerSource {
    Q_OBJECT
public:
    struct Options {
        // The kernel's power supplies (a stand-in folder in tests).
        QString powerSupplyRoot = "/sys/class/power_supply";
        int deadlineMs = 2000;
    };

    explicit LinuxPowerSource(Options options, QDBusConnection bus = QDBusConnection::systemBus());
    LinuxPowerSource() : LinuxPowerSource(Options{}) {}

    PowerSourceKind current() const override;
    Handle observeChanges(std::function<void()> changed) override;

    // Mains when one supply of type "Mains" is online; battery when a battery is there and no
    // mains supply is online; unknown without any.
    static PowerSourceKind fromPowerSupplies(const QString& root);

private slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList& invalidated);

private:
    void ask();
    void setOnBattery(std::optional<bool> onBattery);

    Options m_options;
    QDBusConnection m_bus;
    QDBusServiceWatcher m_watcher;
    // UPower's last answer; none while it has not answered or does not run.
    std::optional<bool> m_onBattery;
    ObserverTable<void()> m_observers;
};

} // namespace orbel::platform::linuxbackend
