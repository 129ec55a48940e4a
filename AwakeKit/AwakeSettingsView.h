#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class QMenu;

namespace orbel {
class SettingsSection;
}

namespace orbel::awake {

class AwakeModel;

// The keep-awake settings page: the state now with the hand switch and quick durations, the
// automatic triggers with the list of applications, the behaviour and the own status item. It
// keeps no state: every control reads and writes the model.
class AwakeSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit AwakeSettingsView(AwakeModel& model, QWidget* parent = nullptr);

    // The durations of the "Por um tempo" buttons, in minutes.
    static const std::vector<int>& durations();
    // What "Dos abertos" offers: running applications with windows of their own, not yet
    // listed and not this program, by the file name of their entry (instances stay apart).
    static std::vector<QString> runningApps(const AwakeModel& model);

    SettingsSection* nowSection() const { return m_now; }
    SettingsSection* automationSection() const { return m_automation; }
    SettingsSection* behaviorSection() const { return m_behavior; }
    SettingsSection* menuBarSection() const { return m_menuBar; }

private:
    void refresh();
    void rebuild();
    QWidget* makeDurationsRow();
    QWidget* makeAppRow(const QString& bundleID, const QString& name);
    QWidget* makeAddAppRow();
    void fillRunningAppsMenu(QMenu* menu);
    void addApp();
    QString shownState() const;

    AwakeModel& m_model;
    SettingsSection* m_now;
    SettingsSection* m_automation;
    SettingsSection* m_behavior;
    SettingsSection* m_menuBar;
    QString m_shown;
};

} // namespace orbel::awake
