#pragma once

#include <QWidget>

namespace orbel {
class SettingsSection;
class SettingsPickerRow;
class SettingsSwitchRow;
class SettingsLabel;
} // namespace orbel

namespace orbel::halvex {

class Preferences;
class VolumeMonitor;

// The disk tool's settings page: the volumes with their free share, the volume the status item
// shows, the statistics row of the panel, a word on ejecting, and the low-space alerts.
class HalvexSettingsView : public QWidget {
    Q_OBJECT
public:
    HalvexSettingsView(VolumeMonitor& monitor, Preferences& prefs, QWidget* parent = nullptr);

    SettingsSection* volumesSection() const { return m_volumes; }
    SettingsPickerRow* volumePicker() const { return m_picker; }
    SettingsSwitchRow* statsSwitch() const { return m_stats; }
    SettingsSwitchRow* alertsSwitch() const { return m_alerts; }
    SettingsLabel* thresholdLabel() const { return m_thresholdLabel; }

    // "Vermelho abaixo de 10% livre." at a threshold of 20.
    static QString criticalDetail(double threshold);

private:
    void rebuildVolumes();
    void rebuildPicker();
    void refreshPreferences();

    VolumeMonitor& m_monitor;
    Preferences& m_prefs;
    SettingsSection* m_volumes;
    SettingsSection* m_menuBar;
    SettingsPickerRow* m_picker = nullptr;
    SettingsSwitchRow* m_stats;
    SettingsSwitchRow* m_alerts;
    SettingsLabel* m_thresholdLabel;
};

} // namespace orbel::halvex
