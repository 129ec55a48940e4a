#pragma once

#include "WindowLayout.h"

#include "Platform/Handle.h"

#include <QWidget>

#include <map>

class QPushButton;

namespace orbel {
class KitLabel;
class SettingsPickerRow;
class SettingsSection;
class SettingsSwitchRow;
class ShortcutField;
} // namespace orbel

namespace orbel::windows {

class WindowsTool;

// The tool's settings page: the accessibility request, the drag settings, the gap and the
// eighteen shortcuts. Every control edits the model at once, and the page follows the model.
class WindowsSettingsView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kPollSeconds = 2;

    explicit WindowsSettingsView(WindowsTool& tool, QWidget* parent = nullptr);

    SettingsSection* permissionSection() const { return m_permissionSection; }
    SettingsSwitchRow* dragSwitch() const { return m_drag; }
    SettingsPickerRow* modifiersPicker() const { return m_modifiers; }
    SettingsSwitchRow* resizeSwitch() const { return m_resize; }
    SettingsPickerRow* gapPicker() const { return m_gap; }
    ShortcutField* shortcutField(WindowLayout layout) const { return m_fields.at(layout); }
    // The refusal note under the layout's title; hidden while its shortcut is in force.
    KitLabel* refusedLabel(WindowLayout layout) const { return m_refused.at(layout); }
    // Under a refused shortcut: puts the layout on the free combination the tool found.
    QPushButton* offerButton(WindowLayout layout) const { return m_offers.at(layout); }
    // Names the default the desktop held where another combination was chosen in its place.
    KitLabel* replacedLabel(WindowLayout layout) const { return m_replaced.at(layout); }

    // Shows the model's values again.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeShortcutRow(WindowLayout layout);
    // While the permission is missing, starts the mover as soon as it has been granted.
    void poll();

    WindowsTool& m_tool;
    SettingsSection* m_permissionSection = nullptr;
    SettingsSwitchRow* m_drag = nullptr;
    SettingsPickerRow* m_modifiers = nullptr;
    SettingsSwitchRow* m_resize = nullptr;
    SettingsPickerRow* m_gap = nullptr;
    std::map<WindowLayout, ShortcutField*> m_fields;
    std::map<WindowLayout, KitLabel*> m_refused;
    std::map<WindowLayout, QPushButton*> m_offers;
    std::map<WindowLayout, KitLabel*> m_replaced;
    platform::Handle m_poll;
};

} // namespace orbel::windows
