#pragma once

#include <QWidget>

class QPushButton;

namespace orbel {
class HotKeyCenter;
class SettingsLabel;
class SettingsSection;
class SettingsSwitchRow;
class ShortcutField;
} // namespace orbel

namespace orbel::newfile {

class NewFileTool;

// The tool's settings page: the templates and their folder, the shortcut, and what happens
// after a file is made.
class NewFileSettingsView : public QWidget {
    Q_OBJECT
public:
    static const QString kShortcutHint;
    static const QString kShortcutRefused;
    static const QString kShortcutSetAside;

    NewFileSettingsView(NewFileTool& tool, HotKeyCenter& hotKeys, QWidget* parent = nullptr);

    SettingsSection* templatesSection() const { return m_templates; }
    SettingsLabel* shortcutLabel() const { return m_shortcutLabel; }
    ShortcutField* shortcutField() const { return m_shortcutField; }
    QPushButton* restoreButton() const { return m_restore; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuildTemplates();
    void refreshShortcut();

    NewFileTool& m_tool;
    SettingsSection* m_templates = nullptr;
    SettingsLabel* m_shortcutLabel = nullptr;
    ShortcutField* m_shortcutField = nullptr;
    QPushButton* m_restore = nullptr;
};

} // namespace orbel::newfile
