/*
 * Shows a tab bar above a single page and swaps that page when the open tab changes. A pick in the
 * bar goes to SettingsState::setTab, whose tabChanged signal then selects the tab and builds its
 * page, so a tab set from code takes the same path as a click.
 */
#include "SettingsView.h"

#include "CaptureSettings.h"
#include "GeneralSettings.h"
#include "SettingsState.h"
#include "ShortcutSettings.h"
#include "TabBar.h"
#include "VaralSettings.h"

#include "OrbelCore/SettingsForm.h"
#include "VistrelKit/Shelves/VaralStore.h"

#include <QVBoxLayout>

namespace orbel::vistrel {

namespace {
constexpr int kViewSectionSpacing = 20;
} // namespace

SettingsView::SettingsView(AppSettings& settings, SettingsState& state, VaralStore& varal,
                           ShortcutCenter& center, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_state(state), m_varal(varal), m_center(center) {
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(kViewSectionSpacing);

    auto* bar = new SettingsSection;
    m_tabBar = new TabBar(m_state.tab());
    bar->addRow(m_tabBar);
    m_column->addWidget(bar);
    connect(m_tabBar, &TabBar::picked, &m_state, &SettingsState::setTab);
    connect(&m_state, &SettingsState::tabChanged, this, [this](SettingsTab tab) {
        m_tabBar->select(tab);
        showPage(tab);
    });
    showPage(m_state.tab());
}

void SettingsView::showPage(SettingsTab tab) {
    if (m_page) {
        // Hidden at once, because deleteLater() frees the page only later and both pages would
        // share the column until then. Hiding also stops a shortcut recorder that is still
        // recording.
        m_page->hide();
        m_page->deleteLater();
    }
    m_page = makePage(tab);
    m_column->addWidget(m_page);
}

QWidget* SettingsView::makePage(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::general:
        // Leaves for the return below the switch, which also serves a value outside the enum.
        break;
    case SettingsTab::shortcuts:
        return new ShortcutSettings(m_settings, m_center);
    case SettingsTab::capture:
        return new CaptureSettings(m_settings);
    case SettingsTab::varal:
        return new VaralSettings(m_settings, m_varal);
    }
    return new GeneralSettings(m_settings, m_state, m_varal.directory());
}

} // namespace orbel::vistrel
