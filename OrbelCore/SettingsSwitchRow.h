#pragma once

#include "Binding.h"

#include <QWidget>

namespace orbel {

class SettingsLabel;
class SwitchToggle;

// A settings row with a `SettingsLabel` at the leading side and a switch at the trailing side
// that edits the bound value.
class SettingsSwitchRow : public QWidget {
    Q_OBJECT
public:
    // The row takes ownership of `label`.
    SettingsSwitchRow(SettingsLabel* label, Binding<bool> value, QWidget* parent = nullptr);

    SettingsLabel* label() const { return m_label; }
    SwitchToggle* toggle() const { return m_toggle; }

    // Shows the bound value again; call it when the model changed behind the row.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    SettingsLabel* m_label;
    SwitchToggle* m_toggle;
    Binding<bool> m_value;
};

} // namespace orbel
