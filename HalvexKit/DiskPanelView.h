#pragma once

#include "OrbelCore/ToolInfo.h"
#include "OrbelCore/ToolModule.h"
#include "VolumeInfo.h"

#include <QWidget>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace orbel {
class KitLabel;
}

namespace orbel::halvex {

class StatsRow;
class UsageBar;
class Preferences;
class SystemStats;
class VolumeMonitor;

// The disk tool's block in the drop-down panel: up to three volumes (the one the status item
// shows first) with their free space and bar, an eject button beside each external one, a link
// to the popover and, when wanted, the CPU, memory and network meters.
class DiskPanelView : public QWidget {
    Q_OBJECT
public:
    static constexpr std::size_t kShownVolumes = 3;

    struct Actions {
        PanelDismiss dismiss;
        std::function<void()> showDetails;
        std::function<void(const VolumeInfo&)> eject;
    };
    DiskPanelView(const ToolInfo& info, VolumeMonitor& monitor, Preferences& prefs, SystemStats& stats,
                  Actions actions, QWidget* parent = nullptr);

    // The primary volume first, then the others in the monitor's order.
    static std::vector<VolumeInfo> ordered(const VolumeMonitor& monitor);
    // "—" without a reading, "0 KB/s" under 1000, whole KB/s under a million, else "1,5 MB/s".
    static QString rateText(const std::optional<double>& bytesPerSecond);
    static QString cpuText(const std::optional<double>& fraction);

private:
    // One listed volume; what its line shows apart from the figures and the bar.
    struct Entry {
        VolumeInfo volume;
        KitLabel* space;
        UsageBar* bar;
    };

    // The volume lines change in place while the same volumes are listed, and the statistics
    // row stays as long as its setting does: a new row would restart the sampler and blank
    // its readings each time a volume's free space moves.
    void update();
    void updateVolumes();
    void updateStats();
    QWidget* makeVolume(const VolumeInfo& volume, Entry& entry);
    void fillVolume(const Entry& entry) const;

    ToolInfo m_info;
    VolumeMonitor& m_monitor;
    Preferences& m_prefs;
    SystemStats& m_stats;
    Actions m_actions;
    QVBoxLayout* m_content = nullptr;
    QVBoxLayout* m_volumeList = nullptr;
    std::vector<Entry> m_entries;
    bool m_listsNothing = false;
    StatsRow* m_statsRow = nullptr;
};

} // namespace orbel::halvex
