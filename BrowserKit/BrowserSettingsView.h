#pragma once

#include "BrowserSettingsRows.h"
#include "OrbelCore/ApplicationPicker.h"
#include "Platform/Handle.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace orbel {
class KitLabel;
class SettingsSection;
class ToolBadge;
} // namespace orbel

namespace orbel::browser {

class BrowserTool;

// The router's settings page: the default browser, the targets, the rules, what happens without
// a rule, and a field to try a link. Every control edits the model at once.
class BrowserSettingsView : public QWidget {
    Q_OBJECT
public:
    enum class ProfilesState { idle, reading, done, denied };

    explicit BrowserSettingsView(BrowserTool& tool, QWidget* parent = nullptr);

    // The desktop's browser as the first section names it, and whether the other router runs;
    // asked again every 2 s while shown.
    void refreshDefault();
    bool choosyRunning() const { return m_choosyRunning; }
    // "Fechar o Choosy": asks every running instance of the other router to quit.
    void closeChoosy();
    ProfilesState profilesState() const { return m_profilesState; }
    // The failure the page shows, for whoever checks it.
    const std::optional<QString>& defaultError() const { return m_defaultError; }
    // The fixed target the "Abrir sempre em" picker shows; nullopt when it shows none.
    std::optional<QUuid> shownAlwaysTarget() const;

    void runTest(const QString& text);
    void readProfiles();
    void importFromChoosy();
    void addProfile(const QString& appPath, const QString& profile);
    // "Adicionar app…": asks for an application, which becomes a target.
    void addApp();
    // "Regra por app…": asks for an application; links clicked in it go to the first usable target.
    void addAppRule();
    void addAppTarget(const QString& appPath);
    void addRuleForApp(const QString& appPath);
    // The application picker on screen; null when none is.
    ApplicationPicker* picker() const { return m_picker; }
    // "Adicionar perfil…": the sheet that asks for a browser and a profile folder.
    void openProfileSheet();
    AddProfileSheet* profileSheet() const { return m_profileSheet; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuildDefault();
    QWidget* makeChoosyRow();
    void refreshChoosyRunning();
    void rebuildTargets();
    void rebuildRules();
    void rebuildBehavior();
    // Every row anew: which applications are installed may have changed.
    void refreshRows();
    QWidget* makeTestRow();
    QWidget* makeProfilesRow();
    QString fallbackName() const;
    // The Chromium-family browsers the add-profile sheet offers, one per identity.
    static std::vector<QString> chromiumApps();
    void askForApplication(const QString& title, const QString& message, const QString& prompt,
                           void (BrowserSettingsView::*then)(const QString&));

    BrowserTool& m_tool;
    SettingsSection* m_defaultSection;
    SettingsSection* m_targetsSection;
    SettingsSection* m_rulesSection;
    SettingsSection* m_behaviorSection;
    std::optional<QString> m_currentDefaultName;
    std::optional<QString> m_defaultError;
    std::optional<QString> m_importNote;
    bool m_choosyRunning = false;
    ProfilesState m_profilesState = ProfilesState::idle;
    // The browsers' data folders the last failed profile read could not read.
    QStringList m_unreadFolders;
    std::vector<QUuid> m_shownTargets;
    std::vector<QUuid> m_shownRules;
    platform::Handle m_tick;
    platform::Handle m_applicationChanges;
    QPointer<ApplicationPicker> m_picker;
    QPointer<AddProfileSheet> m_profileSheet;
};

} // namespace orbel::browser
