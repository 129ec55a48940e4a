#pragma once

#include "OrbelCore/ToolModule.h"
#include "Platform/Handle.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace orbel {

class LegacyWarning;
class SettingsForm;
class SettingsHeader;
class SettingsSwitchRow;
class ToolRegistry;

// One tool's settings page: the header with the tool's on/off switch, the switch that shows
// or hides its block in the drop-down panel, the warning about a replaced application still
// running, and the tool's own settings view, inert and dimmed while the tool is off. While on
// screen it looks again every 2 s.
class ToolPage : public QWidget {
    Q_OBJECT
public:
    static constexpr double kRefreshInterval = 2.0;
    static constexpr double kOffOpacity = 0.5;

    ToolPage(std::shared_ptr<ToolModule> tool, ToolRegistry& registry, QWidget* parent = nullptr);
    // Hands the tool's settings view back to the registry's keeping.
    ~ToolPage() override;

    QString navigationTitle() const;
    const std::shared_ptr<ToolModule>& tool() const { return m_tool; }
    int tick() const { return m_tick; }
    bool isPolling() const { return m_refresh.isActive(); }

    SettingsHeader* header() const { return m_header; }
    SettingsSwitchRow* panelRow() const { return m_panelRow; }
    LegacyWarning* legacyWarning() const { return m_warning; }
    QWidget* settingsView() const { return m_settingsView; }
    // The opacity the tool's settings view is drawn at.
    double settingsOpacity() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void bumpTick();
    void showOnState();

    std::shared_ptr<ToolModule> m_tool;
    ToolRegistry& m_registry;
    int m_tick = 0;
    platform::Handle m_refresh;

    SettingsForm* m_form;
    SettingsHeader* m_header;
    SettingsSwitchRow* m_panelRow;
    LegacyWarning* m_warning;
    QPointer<QWidget> m_settingsView;
};

} // namespace orbel
