/*
 * Holds the column of sections and the bound rows that settings pages are built from. Rows made by
 * switchRow and pickerRow write to the model; its changed signal brings refreshRows, which makes
 * them read it again.
 */
#include "SettingsPage.h"

#include "OrbelCore/SettingsForm.h"
#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/SettingsPickerRow.h"
#include "OrbelCore/SettingsSwitchRow.h"

#include <QVBoxLayout>

namespace orbel::vistrel {

namespace {
// The spacing of the settings form the page sits in.
constexpr int kPageSectionSpacing = 20;
} // namespace

SettingsPage::SettingsPage(AppSettings& settings, QWidget* parent) : QWidget(parent), m_settings(settings) {
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(kPageSectionSpacing);
    connect(&m_settings, &AppSettings::changed, this, &SettingsPage::refreshRows);
}

// Only places the widget in the column; sections() lists just those made by newSection.
void SettingsPage::addSection(QWidget* section) {
    m_column->addWidget(section);
}

void SettingsPage::addSectionAtTop(QWidget* section) {
    m_column->insertWidget(0, section);
}

SettingsSection* SettingsPage::newSection(const QString& header, const QString& footer) {
    auto* section = new SettingsSection(header);
    if (!footer.isEmpty())
        section->setFooter(footer);
    m_sections.push_back(section);
    addSection(section);
    return section;
}

SettingsLabel* SettingsPage::label(const QString& title, const QString& symbol,
                                   const std::optional<QString>& detail) {
    return new SettingsLabel(title, detail, symbol, SystemColor::pink);
}

// The binding keeps a reference to the setting, not a copy, so the setting must outlive the row; a
// temporary must not be passed.
SettingsSwitchRow* SettingsPage::switchRow(const Setting<bool>& setting, SettingsLabel* label) {
    auto* row = new SettingsSwitchRow(
        label, Binding<bool>{[this, &setting] { return m_settings.get(setting); },
                             [this, &setting](const bool& on) { m_settings.set(setting, on); }});
    m_switches.push_back(row);
    return row;
}

SettingsPickerRow* SettingsPage::addPicker(SettingsLabel* label, const QStringList& texts,
                                           Binding<int> selection) {
    auto* row = new SettingsPickerRow(label, texts, std::move(selection));
    m_pickers.push_back(row);
    return row;
}

void SettingsPage::onSettingsChanged(std::function<void(const QString& key)> follow) {
    m_followers.push_back(std::move(follow));
}

// All rows are refreshed whatever the key, and before the followers, which may therefore rely on
// rows that already show the new values. Followers run in the order they were added.
void SettingsPage::refreshRows(const QString& key) {
    for (SettingsSwitchRow* row : m_switches)
        row->refresh();
    for (SettingsPickerRow* row : m_pickers)
        row->refresh();
    for (const auto& follow : m_followers)
        follow(key);
}

} // namespace orbel::vistrel
