#pragma once

#include "OrbelCore/ToolModule.h"
#include "Platform/StatusItems.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

namespace orbel::halvex {

class DiskPopover;
class Ejector;
class Preferences;
class SystemStats;
class VolumeMonitor;

// The disk space meter: while it runs, a status item of its own shows the free space of one
// volume (orange or red when it runs low) and opens the popover with every volume. It also gives
// the panel block and the settings page, and holds the models.
class HalvexTool : public QObject, public ToolModule {
    Q_OBJECT
public:
    explicit HalvexTool(AppContext& context);
    ~HalvexTool() override;

    ToolInfo info() const override;
    bool isRunning() const override { return m_running; }
    void start() override;
    void stop() override;
    QWidget* makeMenuPanel(PanelDismiss dismiss) override;
    QWidget* makeSettingsView() override;

    // Made on first use, after the former application's settings were imported.
    Preferences& prefs();
    // Made on first use; paused at once when the tool is not running.
    VolumeMonitor& monitor();
    SystemStats& stats() { return *m_stats; }
    Ejector& ejector() { return *m_ejector; }
    platform::StatusItem* statusItem() const { return m_statusItem.get(); }
    DiskPopover* popover() const;

    // Closes the popover when it shows, else refreshes the volumes and opens a fresh one.
    void togglePopover();

private:
    void updateLabel();

    AppContext& m_context;
    bool m_running = false;
    Preferences* m_prefs = nullptr;
    std::unique_ptr<VolumeMonitor> m_monitor;
    std::unique_ptr<SystemStats> m_stats;
    std::unique_ptr<Ejector> m_ejector;
    std::unique_ptr<platform::StatusItem> m_statusItem;
    QPointer<DiskPopover> m_popover;
    std::vector<QMetaObject::Connection> m_labelConnections;
    // What the status item shows (text, symbol, health, tool tip): free space moves by a few
    // bytes at nearly every refresh, and an unchanged label is not drawn again.
    QStringList m_shownLabel;
};

} // namespace orbel::halvex
