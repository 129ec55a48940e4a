#pragma once

#include "Platform/Handle.h"

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace orbel {
class KitLabel;
class SettingsSection;
class SettingsSwitchRow;
} // namespace orbel

namespace orbel::spaces {

class SpacesModel;

// The tool's settings page: the switches that can act here with what they do (one line for the
// rest), the current desktop, the
// switch counter and the self-test, the direction switch and the switcher's counters. While on
// screen it asks the model to read the live state again every 1.5 s.
class SpacesSettingsView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kRefreshSeconds = 1.5;

    explicit SpacesSettingsView(SpacesModel& model, QWidget* parent = nullptr);

    SettingsSection* permissionSection() const { return m_permission; }
    // Its footer says why a switch that cannot act here is not offered.
    SettingsSection* switchesSection() const { return m_switches; }
    SettingsSection* diagnosisSection() const { return m_diagnosis; }
    // Null where they cannot act on the running desktop.
    SettingsSwitchRow* keyboardSwitch() const { return m_keyboardSwitch; }
    SettingsSwitchRow* followSwitch() const { return m_followSwitch; }
    SettingsSwitchRow* trackpadSwitch() const { return m_trackpadSwitch; }
    SettingsSwitchRow* invertSwitch() const { return m_invertSwitch; }
    // Null while the layout cannot be read.
    KitLabel* positionValue() const { return m_positionValue; }
    KitLabel* counterValue() const { return m_counterValue; }
    QLabel* testResultLabel() const { return m_testResult; }
    QPushButton* testLeftButton() const { return m_testLeft; }
    QPushButton* testRightButton() const { return m_testRight; }
    // Null while the switcher was never paused.
    KitLabel* pauseLabel() const { return m_pause; }
    // The counters of "Diagnóstico", in their order.
    const std::vector<KitLabel*>& diagnosticValues() const { return m_diagnostics; }

    // The natural-scrolling word the direction switch names.
    static QString naturalScrollingWord();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();
    void refreshIfChanged();
    QString shownState() const;

    SpacesModel& m_model;
    SettingsSection* m_permission;
    SettingsSection* m_switches;
    SettingsSection* m_now;
    SettingsSection* m_tuning;
    SettingsSection* m_diagnosis;
    SettingsSwitchRow* m_keyboardSwitch = nullptr;
    SettingsSwitchRow* m_followSwitch = nullptr;
    SettingsSwitchRow* m_trackpadSwitch = nullptr;
    SettingsSwitchRow* m_invertSwitch = nullptr;
    KitLabel* m_positionValue = nullptr;
    KitLabel* m_counterValue = nullptr;
    QLabel* m_testResult = nullptr;
    QPushButton* m_testLeft = nullptr;
    QPushButton* m_testRight = nullptr;
    KitLabel* m_pause = nullptr;
    std::vector<KitLabel*> m_diagnostics;
    QString m_shown;
    platform::Handle m_refresh;
};

} // namespace orbel::spaces
