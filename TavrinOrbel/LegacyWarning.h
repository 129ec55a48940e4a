#pragma once

#include "LegacyApps.h"

#include <QWidget>

#include <functional>
#include <vector>

class QPushButton;

namespace orbel {

class SettingsSection;

// The warning on a tool page while a stand-alone application the tool replaces is still
// running: one row per running application with a button that asks it to quit. Shows nothing
// while none runs.
class LegacyWarning : public QWidget {
    Q_OBJECT
public:
    LegacyWarning(std::vector<LegacyApps::App> apps, int tick, std::function<void()> onQuit,
                  QWidget* parent = nullptr);

    static QString message(const QString& displayName);
    static QString quitTitle(const QString& displayName);

    // A new tick looks again at which applications run and rebuilds the rows.
    void setTick(int tick);
    int tick() const { return m_tick; }

    // The applications listed now, in order.
    const std::vector<LegacyApps::App>& shownApps() const { return m_shown; }
    // The quit button of the row at `index`; null when there is no such row.
    QPushButton* quitButton(int index) const;

private:
    void rebuild();

    std::vector<LegacyApps::App> m_apps;
    int m_tick;
    std::function<void()> m_onQuit;
    std::vector<LegacyApps::App> m_shown;
    QStringList m_names;
    std::vector<QPushButton*> m_buttons;
    SettingsSection* m_section;
};

} // namespace orbel
