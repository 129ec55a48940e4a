#pragma once

#include "Platform/Handle.h"
#include "VolumeInfo.h"

#include <QDateTime>
#include <QObject>

#include <map>
#include <optional>
#include <vector>

namespace orbel::halvex {

class Preferences;

// The mounted volumes with their space, re-read every 10 s while running, graded against the
// warning threshold; a volume whose health gets worse raises one notification.
class VolumeMonitor : public QObject {
    Q_OBJECT
public:
    static constexpr double kRefreshSeconds = 10;
    // How much a refresh may move to share the wake-up of another timer.
    static constexpr double kRefreshTolerance = 5;

    // Loads the notified-health record and starts running (an immediate read and the timer).
    explicit VolumeMonitor(Preferences& prefs);

    const std::vector<VolumeInfo>& volumes() const { return m_volumes; }
    const QDateTime& lastUpdate() const { return m_lastUpdate; }
    Preferences& prefs() const { return m_prefs; }
    bool isRunning() const { return m_timer.isActive(); }

    // Re-reads the volumes now, then checks for alerts.
    void refresh();
    // Starts the timer with an immediate refresh; nothing while running.
    void resume();
    void pause();

    DiskHealth health(const VolumeInfo& volume) const;
    // The volume the status item shows: the selected one, else the boot volume, else the first.
    std::optional<VolumeInfo> primaryVolume() const;

    // Boot volume first, then by name as people read numbers ("Disk 9" before "Disk 10").
    static void sortVolumes(std::vector<VolumeInfo>& volumes);
    // The percent free at or below which a volume is critical.
    static double criticalLevel(double warningThreshold);
    static DiskHealth health(const VolumeInfo& volume, double warningThreshold);

signals:
    // Only when the list really differs.
    void volumesChanged();
    void lastUpdateChanged();

private:
    void checkForAlerts();
    void notify(const VolumeInfo& volume, DiskHealth health);

    Preferences& m_prefs;
    std::vector<VolumeInfo> m_volumes;
    QDateTime m_lastUpdate;
    platform::Handle m_timer;
    std::map<QString, DiskHealth> m_lastNotifiedHealth;
};

} // namespace orbel::halvex
