#pragma once

#include "OrbelCore/Binding.h"
#include "VistrelKit/Settings/AppSettings.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace orbel {
class SettingsLabel;
class SettingsPickerRow;
class SettingsSection;
class SettingsSwitchRow;
} // namespace orbel

namespace orbel::vistrel {

// One option of a picker: the value stored and the text shown.
template <typename T> struct PickerOption {
    T value;
    QString text;
};

// A page of the screenshot tool's settings: a column of sections that sits in the tool's page of
// the settings window. Its switches and pickers are bound to the settings model and show what it
// holds again whenever a setting changes.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(AppSettings& settings, QWidget* parent = nullptr);

    void addSection(QWidget* section);
    void addSectionAtTop(QWidget* section);
    // The page's sections, in order.
    const std::vector<SettingsSection*>& sections() const { return m_sections; }

protected:
    // Appends a section; a header or footer left empty is not shown.
    SettingsSection* newSection(const QString& header, const QString& footer = {});

    // Every label of the tool's pages carries its pink badge.
    static SettingsLabel* label(const QString& title, const QString& symbol,
                                const std::optional<QString>& detail = std::nullopt);

    SettingsSwitchRow* switchRow(const Setting<bool>& setting, SettingsLabel* label);

    // The option whose value equals the setting is chosen; a stored value that is no option's
    // chooses none and stays stored until the user picks one.
    template <typename T>
    SettingsPickerRow* pickerRow(const Setting<T>& setting, SettingsLabel* label,
                                 std::vector<PickerOption<T>> options) {
        QStringList texts;
        for (const auto& option : options)
            texts << option.text;
        Binding<int> selection{[this, &setting, options] {
                                   const T& current = m_settings.get(setting);
                                   for (std::size_t i = 0; i < options.size(); ++i) {
                                       if (options[i].value == current)
                                           return int(i);
                                   }
                                   return -1;
                               },
                               [this, &setting, options](const int& index) {
                                   if (index >= 0 && std::size_t(index) < options.size())
                                       m_settings.set(setting, options[std::size_t(index)].value);
                               }};
        return addPicker(label, texts, std::move(selection));
    }

    // Runs after every change of the settings, once the bound rows show it.
    void onSettingsChanged(std::function<void(const QString& key)> follow);

    AppSettings& m_settings;

private:
    SettingsPickerRow* addPicker(SettingsLabel* label, const QStringList& texts, Binding<int> selection);
    void refreshRows(const QString& key);

    QVBoxLayout* m_column;
    std::vector<SettingsSection*> m_sections;
    std::vector<SettingsSwitchRow*> m_switches;
    std::vector<SettingsPickerRow*> m_pickers;
    std::vector<std::function<void(const QString&)>> m_followers;
};

} // namespace orbel::vistrel
