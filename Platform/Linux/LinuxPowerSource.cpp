/*
 * Tells whether the machine runs on battery, from a cached UPower answer or, while there is none,
 * from the kernel's power supply folders. The constructor subscribes to UPower and then asks for
 * the first value. Replies, property signals and the daemon's coming and going all end in
 * setOnBattery, which updates the cache and notifies observers.
 */
#include "LinuxPowerSource.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>

namespace orbel::platform::linuxbackend {

namespace {

constexpr char kService[] = "org.freedesktop.UPower";
constexpr char kPath[] = "/org/freedesktop/UPower";

// Trimming drops the line end, so "1\n" compares equal to "1". A file that cannot be opened gives
// an empty string, which matches none of the values compared below.
QString readLine(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readLine()).trimmed();
}

} // namespace

LinuxPowerSource::LinuxPowerSource(Options options, QDBusConnection bus)
    : m_options(std::move(options)), m_bus(std::move(bus)) {
    // Without a bus nothing fills the cache: current() reads the folders at each call and
    // observers are not notified.
    if (!m_bus.isConnected())
        return;
    m_watcher.setConnection(m_bus);
    m_watcher.addWatchedService(kService);
    m_watcher.setWatchMode(QDBusServiceWatcher::WatchForRegistration |
                           QDBusServiceWatcher::WatchForUnregistration);
    connect(&m_watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { ask(); });
    connect(&m_watcher, &QDBusServiceWatcher::serviceUnregistered, this,
            [this] { setOnBattery(std::nullopt); });
    m_bus.connect(kService, kPath, "org.freedesktop.DBus.Properties", "PropertiesChanged", this,
                  SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    // Asked after subscribing, so that a change arriving in between is not missed.
    ask();
}

void LinuxPowerSource::ask() {
    QDBusMessage get =
        QDBusMessage::createMethodCall(kService, kPath, "org.freedesktop.DBus.Properties", "Get");
    // UPower's service name is also the name of the interface that holds the property.
    get << QString(kService) << QString("OnBattery");
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(get, m_options.deadlineMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *finished;
        // An error or a missed deadline clears the cache, which sends current() back to the
        // folders.
        setOnBattery(reply.isValid() ? std::optional(reply.value().variant().toBool()) : std::nullopt);
    });
}

void LinuxPowerSource::propertiesChanged(const QString& interface, const QVariantMap& changed,
                                         const QStringList& invalidated) {
    if (interface != kService)
        return;
    // The signal may name a property as invalidated without its new value, which then has to be
    // fetched.
    if (auto it = changed.find("OnBattery"); it != changed.end())
        setOnBattery(it->toBool());
    else if (invalidated.contains("OnBattery"))
        ask();
}

void LinuxPowerSource::setOnBattery(std::optional<bool> onBattery) {
    // No answer differs from false: going from none to false notifies, from false to false does
    // not.
    if (onBattery == m_onBattery)
        return;
    // Stored before notifying, since observers get no value and may call current() for it.
    m_onBattery = onBattery;
    m_observers.notify();
}

PowerSourceKind LinuxPowerSource::current() const {
    if (m_onBattery)
        return *m_onBattery ? PowerSourceKind::battery : PowerSourceKind::mains;
    return fromPowerSupplies(m_options.powerSupplyRoot);
}

Handle LinuxPowerSource::observeChanges(std::function<void()> changed) {
    return m_observers.add(std::move(changed));
}

PowerSourceKind LinuxPowerSource::fromPowerSupplies(const QString& root) {
    bool battery = false;
    for (const QString& supply : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = root + "/" + supply;
        const QString type = readLine(folder + "/type");
        if (type == "Mains" && readLine(folder + "/online") == "1")
            return PowerSourceKind::mains;
        // A battery is only remembered, as a later supply may be mains: Battery, then Mains with
        // online "1", gives mains.
        battery = battery || type == "Battery";
    }
    return battery ? PowerSourceKind::battery : PowerSourceKind::unknown;
}

} // namespace orbel::platform::linuxbackend
