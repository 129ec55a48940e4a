#pragma once

#include "SettingsPage.h"

#include "Platform/Handle.h"
#include "Platform/SystemShortcuts.h"

#include <map>
#include <optional>

class QPushButton;

namespace orbel {
class KitLabel;
}

namespace orbel::vistrel {

class ShortcutCenter;
class ShortcutRecorder;

// The shortcuts tab: a recorder per action with the reason its shortcut cannot work, a note
// while a mouse-button shortcut lacks the accessibility permission, and the taking over and
// giving back of the desktop's screenshot shortcuts. While on screen it asks the system again
// every 1.5 s.
class ShortcutSettings : public SettingsPage {
    Q_OBJECT
public:
    static constexpr double kRefreshInterval = 1.5;

    ShortcutSettings(AppSettings& settings, ShortcutCenter& center, QWidget* parent = nullptr);

    bool systemEnabled() const { return m_systemEnabled; }
    bool accessibilityGranted() const { return m_accessibilityGranted; }
    bool isPolling() const { return m_refresh.isActive(); }

    struct ActionRow {
        ShortcutRecorder* recorder;
        QWidget* warning;
        KitLabel* warningText;
    };
    const ActionRow& row(CaptureAction action) const { return m_rows.at(action); }
    SettingsSection* accessibilitySection() const { return m_accessibility; }
    QPushButton* allowButton() const { return m_allow; }
    SettingsSection* systemSection() const { return m_system; }
    KitLabel* takenText() const { return m_takenText; }
    QPushButton* giveBackButton() const { return m_giveBack; }
    KitLabel* systemStateText() const { return m_systemState; }
    QPushButton* takeOverButton() const { return m_takeOver; }
    QPushButton* keyboardSettingsButton() const { return m_keyboardSettings; }
    // Shown when the desktop has no keyboard settings to open.
    KitLabel* keyboardSettingsHint() const { return m_keyboardSettingsHint; }
    QPushButton* defaultsButton() const { return m_defaults; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void poll();
    void redraw();
    void openKeyboardSettings();

    bool m_systemEnabled;
    // What the running desktop binds, once it has answered.
    std::optional<platform::SystemShortcuts::Desktop> m_desktop;
    bool m_accessibilityGranted;
    platform::Handle m_refresh;

    std::map<CaptureAction, ActionRow> m_rows;
    SettingsSection* m_accessibility;
    QPushButton* m_allow;
    SettingsSection* m_system;
    KitLabel* m_takenText;
    QPushButton* m_giveBack;
    KitLabel* m_systemState;
    QWidget* m_takeOverButtons;
    QPushButton* m_takeOver;
    QPushButton* m_keyboardSettings;
    KitLabel* m_keyboardSettingsHint;
    QPushButton* m_defaults;
};

} // namespace orbel::vistrel
