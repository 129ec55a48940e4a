#pragma once

#include "SettingsTab.h"

#include <QObject>

namespace orbel::vistrel {

// What the screenshot tool's settings remember for the run: the open tab and whether the
// first-run welcome shows. Nothing of it is stored.
class SettingsState : public QObject {
    Q_OBJECT
public:
    // Developers pick the first tab with this environment value; anything but a tab's exact
    // raw value opens the general tab.
    static inline const QString kTabEnvironment = QStringLiteral("TAVRIN_VISTREL_TAB");

    explicit SettingsState(QObject* parent = nullptr);

    bool showWelcome() const { return m_showWelcome; }
    // Set by the tool at its first start when the welcome is due; it never goes back.
    void setShowWelcome(bool show);

    SettingsTab tab() const { return m_tab; }
    void setTab(SettingsTab tab);

signals:
    void showWelcomeChanged();
    void tabChanged(orbel::vistrel::SettingsTab tab);

private:
    bool m_showWelcome = false;
    SettingsTab m_tab;
};

} // namespace orbel::vistrel
