#pragma once

#include "OrbelCore/ToolInfo.h"
#include "OrbelCore/ToolModule.h"

#include <QWidget>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace orbel::halvex {

class Preferences;
class SystemStats;
class VolumeMonitor;
struct VolumeInfo;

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
    void rebuild();
    QWidget* makeContent();
    QWidget* makeVolume(const VolumeInfo& volume);

    ToolInfo m_info;
    VolumeMonitor& m_monitor;
    Preferences& m_prefs;
    SystemStats& m_stats;
    Actions m_actions;
    QVBoxLayout* m_layout;
};

} // namespace orbel::halvex
