/*
 * Keeps the open tab and the welcome flag in memory, and signals a change only when a setter
 * brings a different value, so a view and this state can be connected both ways without a loop.
 */
#include "SettingsState.h"

#include "Platform/AppInfo.h"
#include "Platform/Services.h"

namespace orbel::vistrel {

namespace {

SettingsTab tabFromEnvironment() {
    const auto value = platform::service<platform::AppInfo>().environment(SettingsState::kTabEnvironment);
    return value ? enumFromRaw<SettingsTab>(*value).value_or(SettingsTab::general) : SettingsTab::general;
}

} // namespace

SettingsState::SettingsState(QObject* parent) : QObject(parent), m_tab(tabFromEnvironment()) {}

void SettingsState::setShowWelcome(bool show) {
    if (show == m_showWelcome)
        return;
    m_showWelcome = show;
    emit showWelcomeChanged();
}

void SettingsState::setTab(SettingsTab tab) {
    if (tab == m_tab)
        return;
    // Stored before the signal, so a slot that reads tab() already gets the new value.
    m_tab = tab;
    emit tabChanged(tab);
}

} // namespace orbel::vistrel
