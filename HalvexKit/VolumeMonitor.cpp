/*
 * Keeps a sorted list of mounted volumes and warns when one runs low. A timer calls refresh(),
 * which reads and sorts the volumes, signals a changed list and then passes it to
 * checkForAlerts(). That grades each volume against the threshold and compares the grade with the
 * last recorded one. The record is saved in the preferences, so a restart does not repeat an
 * alert.
 */
#include "VolumeMonitor.h"

#include "ByteFormat.h"
#include "HalvexInfo.h"
#include "Platform/Log.h"
#include "Platform/Preferences.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"
#include "Platform/UserNotifications.h"
#include "Platform/Volumes.h"
#include "Preferences.h"

#include <QCollator>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace orbel::halvex {

namespace {

constexpr char kNotifiedHealthKey[] = "notifiedHealth";
constexpr char kDiskLogCategory[] = "Disco";

std::optional<VolumeInfo> readVolume(const platform::MountedVolume& mounted) {
    // A volume without both sizes, or with a total of 0 or less, is left out of the list.
    if (!mounted.total || !mounted.available || *mounted.total <= 0)
        return std::nullopt;
    VolumeInfo volume;
    volume.id = mounted.path;
    QString name = mounted.name.value_or(QString());
    // The name falls back to the last part of the path, then to the path itself: "/" has no last
    // part, so it is shown as "/".
    if (name.isEmpty())
        name = QFileInfo(mounted.path).fileName();
    if (name.isEmpty())
        name = mounted.path;
    volume.name = name;
    volume.total = *mounted.total;
    volume.available = *mounted.available;
    // Unknown flags lean to the built-in side: only "/" counts as the boot volume, and a volume is
    // taken as internal and not removable.
    volume.isBootVolume = mounted.isRoot.value_or(mounted.path == "/");
    volume.isRemovable = mounted.isRemovable.value_or(false);
    volume.isInternal = mounted.isInternal.value_or(true);
    return volume;
}

std::map<QString, DiskHealth> loadNotifiedHealth(const platform::PreferenceSuite& suite) {
    const QVariant stored = suite.object(kNotifiedHealthKey);
    if (stored.typeId() != QMetaType::QVariantMap)
        return {};
    std::map<QString, DiskHealth> record;
    const QVariantMap entries = stored.toMap();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        // A value of another type discards the whole record, while an integer outside 0…2 drops
        // just its own entry. A dropped volume counts as ok again and may alert once more.
        if (it.value().typeId() != QMetaType::LongLong && it.value().typeId() != QMetaType::Int)
            return {};
        const qint64 raw = it.value().toLongLong();
        if (raw >= 0 && raw <= 2)
            record[it.key()] = DiskHealth(raw);
    }
    return record;
}

} // namespace

VolumeMonitor::VolumeMonitor(Preferences& prefs)
    : m_prefs(prefs), m_lastUpdate(platform::service<platform::Scheduler>().now()),
      m_lastNotifiedHealth(loadNotifiedHealth(*prefs.defaults())) {
    // Needs the record loaded first, because resume() refreshes at once and checks for alerts.
    // Signals sent from here reach nobody, as no one can be connected yet; the owner reads the
    // initial state from the getters.
    resume();
}

void VolumeMonitor::refresh() {
    std::vector<VolumeInfo> volumes;
    for (const platform::MountedVolume& mounted : platform::service<platform::Volumes>().mountedVolumes()) {
        if (auto volume = readVolume(mounted))
            volumes.push_back(std::move(*volume));
    }
    // Sorting comes before the comparison, so another mount order alone does not normally count as
    // a change. Any difference in free space does.
    sortVolumes(volumes);
    if (volumes != m_volumes) {
        m_volumes = std::move(volumes);
        emit volumesChanged();
    }
    // Moves on at each refresh, even when the list is the same.
    m_lastUpdate = platform::service<platform::Scheduler>().now();
    emit lastUpdateChanged();
    checkForAlerts();
}

void VolumeMonitor::resume() {
    if (m_timer.isActive())
        return;
    refresh();
    m_timer = platform::service<platform::Scheduler>().every(
        platform::Duration(kRefreshSeconds),
        [self = QPointer(this)] {
            if (self)
                self->refresh();
        },
        platform::Duration(kRefreshTolerance));
}

void VolumeMonitor::pause() {
    m_timer.release();
}

void VolumeMonitor::sortVolumes(std::vector<VolumeInfo>& volumes) {
    QCollator collator(QLocale(QLocale::Portuguese, QLocale::Brazil));
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(volumes.begin(), volumes.end(), [&collator](const VolumeInfo& a, const VolumeInfo& b) {
        // Names are compared only between volumes of the same kind. The stable sort keeps names
        // that compare equal, such as "Dados" and "dados", in the order they were read.
        if (a.isBootVolume != b.isBootVolume)
            return a.isBootVolume;
        return collator.compare(a.name, b.name) < 0;
    });
}

double VolumeMonitor::criticalLevel(double warningThreshold) {
    // Half the warning threshold, rounded to a whole percent with halves going up: 20 gives 10, 15
    // gives 7.5 and so 8.
    return std::round(warningThreshold * 0.5);
}

DiskHealth VolumeMonitor::health(const VolumeInfo& volume, double warningThreshold) {
    const double free = (1 - volume.usedFraction()) * 100;
    // Critical is tested first, since a volume at that level is normally below the warning level
    // too. With a threshold of 20, 10% free is critical, 20% is a warning and 20.5% is ok.
    if (criticalLevel(warningThreshold) >= free)
        return DiskHealth::critical;
    if (warningThreshold >= free)
        return DiskHealth::warning;
    return DiskHealth::ok;
}

DiskHealth VolumeMonitor::health(const VolumeInfo& volume) const {
    return health(volume, m_prefs.warningThreshold());
}

std::optional<VolumeInfo> VolumeMonitor::primaryVolume() const {
    if (const auto& selected = m_prefs.selectedVolumePath()) {
        // A selected path that is not mounted falls through to the boot volume; the selection
        // itself is left as it is.
        for (const VolumeInfo& volume : m_volumes) {
            if (volume.id == *selected)
                return volume;
        }
    }
    for (const VolumeInfo& volume : m_volumes) {
        if (volume.isBootVolume)
            return volume;
    }
    if (!m_volumes.empty())
        return m_volumes.front();
    return std::nullopt;
}

void VolumeMonitor::checkForAlerts() {
    // Asked at every check: the desktop's notification service may have come or gone since.
    if (!m_prefs.notificationsEnabled() || !platform::service<platform::UserNotifications>().isAuthorized())
        return;
    bool recordChanged = false;
    for (const VolumeInfo& volume : m_volumes) {
        const DiskHealth now = health(volume);
        const auto previous = m_lastNotifiedHealth.find(volume.id);
        // A volume without an entry counts as ok, so one that is already low when first seen
        // raises an alert.
        const DiskHealth before = previous == m_lastNotifiedHealth.end() ? DiskHealth::ok : previous->second;
        if (now == before)
            continue;
        // Improvements are recorded too, without a notification: after critical, ok, a new fall to
        // warning alerts again. Going from critical to warning stays silent.
        m_lastNotifiedHealth[volume.id] = now;
        recordChanged = true;
        if (now > before)
            notify(volume, now);
    }
    if (!recordChanged)
        return;
    QVariantMap record;
    // The full record is written, with entries of volumes that are not mounted now, so plugging a
    // low disk back in does not repeat its alert.
    for (const auto& [id, level] : m_lastNotifiedHealth)
        record.insert(id, qint64(level));
    m_prefs.defaults()->set(kNotifiedHealthKey, record);
}

void VolumeMonitor::notify(const VolumeInfo& volume, DiskHealth level) {
    const bool critical = level == DiskHealth::critical;
    platform::UserNotification notification;
    notification.identifier = QString("%1.%2.%3").arg(kToolId, volume.id).arg(int(level));
    notification.title = critical ? "Disco quase cheio: " + volume.name : "Pouco espaço em " + volume.name;
    notification.body = QString("Restam %1 de %2 (%3 livre).")
                            .arg(ByteFormat::detailed(volume.available), ByteFormat::detailed(volume.total),
                                 ByteFormat::percent(1 - volume.usedFraction()));
    // Only the critical level makes a sound.
    notification.sound = critical;
    platform::service<platform::Log>().info(
        kDiskLogCategory,
        QString("alerta de %1 em %2").arg(critical ? "disco quase cheio" : "pouco espaço", volume.name));
    platform::service<platform::UserNotifications>().post(notification);
}

} // namespace orbel::halvex
