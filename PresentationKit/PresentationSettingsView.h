/*
 * Declares a settings page whose controls edit one tool's presentation model. The constructor
 * creates the rows, refresh() brings them in line with the model and the system's state, and the
 * accessors hand out single parts of the page while the page keeps them.
 */
#pragma once

#include "Platform/Handle.h"

#include <QWidget>

namespace orbel {
class KitLabel;
class SettingsLabel;
class SettingsPickerRow;
class SettingsSection;
class SettingsSwitchRow;
class ShortcutField;
} // namespace orbel

namespace orbel::presentation {

class PresentationTool;

// The tool's settings page: the mode and its shortcut, what appears, the loupe's shortcut, zoom
// and size, and the permissions and the missing compositor where they matter. Every control
// edits the model at once, and the page follows the model.
class PresentationSettingsView : public QWidget {
    Q_OBJECT
public:
    // Takes the place of a shortcut's usual detail while the system refuses that shortcut.
    static const QString kRefusedText;
    static const QString kNoCompositorText;
    static const QString kKeysDetail;
    static const QString kCoverDetail;

    // The tool is kept by reference and must outlive the page.
    explicit PresentationSettingsView(PresentationTool& tool, QWidget* parent = nullptr);

    // The pointers returned here and below belong to the page's widget tree and must not be used
    // after the page is gone.
    SettingsSection* permissionSection() const { return m_permissionSection; }
    SettingsSection* compositorSection() const { return m_compositorSection; }
    SettingsSwitchRow* activeSwitch() const { return m_active; }
    SettingsSwitchRow* keysSwitch() const { return m_keys; }
    SettingsSwitchRow* desktopSwitch() const { return m_desktop; }
    SettingsPickerRow* whichKeysPicker() const { return m_whichKeys; }
    SettingsPickerRow* zoomPicker() const { return m_zoom; }
    SettingsPickerRow* sizePicker() const { return m_size; }
    ShortcutField* toggleField() const { return m_toggleField; }
    ShortcutField* loupeField() const { return m_loupeField; }
    KitLabel* toggleDetail() const { return m_toggleDetail; }
    KitLabel* loupeDetail() const { return m_loupeDetail; }
    QWidget* screenRecordingRow() const { return m_screenRecordingRow; }

    // Permissions and the compositor are looked at only here, and the page itself calls this only
    // at construction and on model changes. After any other change, the caller has to run it.
    void refresh();

private:
    // The detail parameter is an output: it receives the new row's detail label.
    QWidget* shortcutRow(const QString& title, const QString& symbol, KitLabel*& detail,
                         ShortcutField* field);

    PresentationTool& m_tool;
    SettingsSection* m_permissionSection = nullptr;
    SettingsSection* m_compositorSection = nullptr;
    SettingsSwitchRow* m_active = nullptr;
    SettingsSwitchRow* m_keys = nullptr;
    SettingsPickerRow* m_whichKeys = nullptr;
    SettingsSwitchRow* m_clicks = nullptr;
    SettingsSwitchRow* m_halo = nullptr;
    SettingsSwitchRow* m_desktop = nullptr;
    SettingsPickerRow* m_zoom = nullptr;
    SettingsPickerRow* m_size = nullptr;
    ShortcutField* m_toggleField = nullptr;
    ShortcutField* m_loupeField = nullptr;
    // Both details point into labels made by shortcutRow() and are not owned separately.
    KitLabel* m_toggleDetail = nullptr;
    KitLabel* m_loupeDetail = nullptr;
    KitLabel* m_activeTitle = nullptr;
    QWidget* m_screenRecordingRow = nullptr;
};

} // namespace orbel::presentation
