#pragma once

#include "OrbelCore/ApplicationPicker.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QPushButton;

namespace orbel {
class KitLabel;
class SettingsSection;
} // namespace orbel

namespace orbel::ambrix {

class AppSettings;
class HistoryStore;
class HotKeyRecorder;

// The clipboard tool's settings page: the welcome on the first start, the shortcut, how the
// panel behaves, the Accessibility permission, what is never recorded, and the history's data.
class ClipboardSettingsPage : public QWidget {
    Q_OBJECT
public:
    ClipboardSettingsPage(AppSettings& settings, HistoryStore& store, bool showWelcome,
                          std::function<void()> releaseHotKey, QWidget* parent = nullptr);

    HotKeyRecorder* recorder() const { return m_recorder; }
    QWidget* shortcutWarning() const { return m_warning; }
    KitLabel* countLabel() const { return m_count; }
    QPushButton* clearButton() const { return m_clear; }
    QPushButton* wipeButton() const { return m_wipe; }
    SettingsSection* privacySection() const { return m_privacy; }
    // The list of applications offered by "Adicionar app…" while it is open.
    ApplicationPicker* picker() const { return m_picker; }
    // Asks before removing every entry, pinned ones too; `confirm` stands in for the dialog in tests.
    std::function<bool()> confirmWipe;

    static QString welcomeText(const AppSettings& settings);

private:
    void refreshData();
    void refreshIgnored();
    QWidget* ignoredAppRow(const QString& bundleID);
    void chooseAppToIgnore();
    void ignoreApp(const QString& appPath);

    AppSettings& m_settings;
    HistoryStore& m_store;
    HotKeyRecorder* m_recorder = nullptr;
    QWidget* m_warning = nullptr;
    KitLabel* m_count = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_wipe = nullptr;
    SettingsSection* m_privacy = nullptr;
    QPointer<ApplicationPicker> m_picker;
};

} // namespace orbel::ambrix
