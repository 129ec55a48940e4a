#pragma once

#include "SettingsTab.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace orbel::vistrel {

class AppSettings;
class SettingsState;
class ShortcutCenter;
class TabBar;
class VaralStore;

// The screenshot tool's settings: the tab bar, then the open tab's page. The tool makes it once
// per run; switching tabs makes the new tab's page afresh.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    // The recorders of the shortcuts tab suspend `center` while they record.
    SettingsView(AppSettings& settings, SettingsState& state, VaralStore& varal, ShortcutCenter& center,
                 QWidget* parent = nullptr);

    TabBar* tabBar() const { return m_tabBar; }
    // The page below the tab bar, of the open tab.
    QWidget* page() const { return m_page; }

private:
    void showPage(SettingsTab tab);
    QWidget* makePage(SettingsTab tab);

    AppSettings& m_settings;
    SettingsState& m_state;
    VaralStore& m_varal;
    ShortcutCenter& m_center;
    TabBar* m_tabBar;
    QVBoxLayout* m_column;
    QPointer<QWidget> m_page;
};

} // namespace orbel::vistrel
