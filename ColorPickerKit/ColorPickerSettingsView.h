#pragma once

#include <QWidget>

#include <vector>

class QGridLayout;
class QPushButton;

namespace orbel {
class HotKeyCenter;
class SettingsLabel;
class SettingsPickerRow;
class SettingsSection;
class ShortcutField;
} // namespace orbel

namespace orbel::colorpicker {

class ColorPickerTool;
class ColorSwatch;

// The colour picker's settings page: the shortcut and a test pick, the copy format with its
// preview, lower case and the toast, and the recent colours.
class ColorPickerSettingsView : public QWidget {
    Q_OBJECT
public:
    static const QString kShortcutHint;
    static const QString kShortcutRefused;
    static constexpr int kSwatchColumns = 12;

    ColorPickerSettingsView(ColorPickerTool& tool, HotKeyCenter& hotKeys, QWidget* parent = nullptr);

    SettingsLabel* shortcutLabel() const { return m_shortcutLabel; }
    ShortcutField* shortcutField() const { return m_shortcutField; }
    QPushButton* testButton() const { return m_testButton; }
    SettingsPickerRow* formatRow() const { return m_formatRow; }
    SettingsSection* recentSection() const { return m_recent; }
    const std::vector<ColorSwatch*>& swatches() const { return m_swatches; }
    // Null while there is no colour.
    QPushButton* clearButton() const { return m_clearButton; }

private:
    void refreshShortcut();
    void refreshFormat();
    void rebuildRecent();

    ColorPickerTool& m_tool;
    SettingsLabel* m_shortcutLabel = nullptr;
    ShortcutField* m_shortcutField = nullptr;
    QPushButton* m_testButton = nullptr;
    SettingsPickerRow* m_formatRow = nullptr;
    SettingsSection* m_recent = nullptr;
    std::vector<ColorSwatch*> m_swatches;
    QPushButton* m_clearButton = nullptr;
};

} // namespace orbel::colorpicker
