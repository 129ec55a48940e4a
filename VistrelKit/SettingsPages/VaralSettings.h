#pragma once

#include "SettingsPage.h"

class QPushButton;

namespace orbel {
class SettingsSection;
}

namespace orbel::vistrel {

class CountStepper;
class VaralStore;

// The varal tab: the strip at the screen edge, what happens to dragged captures, the file shelf,
// and emptying the varal.
class VaralSettings : public SettingsPage {
    Q_OBJECT
public:
    VaralSettings(AppSettings& settings, VaralStore& varal, QWidget* parent = nullptr);

    SettingsPickerRow* peekRow() const { return m_peekRow; }
    SettingsPickerRow* lifetimeRow() const { return m_lifetimeRow; }
    CountStepper* maxItemsStepper() const { return m_maxItems; }
    SettingsPickerRow* screenRow() const { return m_screenRow; }
    SettingsSwitchRow* shelfRow() const { return m_shelfRow; }
    QPushButton* clearButton() const { return m_clear; }

private:
    void showMaxItems();
    void showClearState();

    VaralStore& m_varal;
    SettingsPickerRow* m_peekRow;
    SettingsPickerRow* m_lifetimeRow;
    CountStepper* m_maxItems;
    SettingsPickerRow* m_screenRow;
    SettingsSwitchRow* m_shelfRow;
    QPushButton* m_clear;
};

} // namespace orbel::vistrel
