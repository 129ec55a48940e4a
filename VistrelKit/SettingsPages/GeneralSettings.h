#pragma once

#include "SettingsPage.h"

namespace orbel {
class PermissionRow;
class SettingsSection;
} // namespace orbel

namespace orbel::vistrel {

class SettingsState;
class WelcomeSection;

// The general tab: the first-run welcome while it is due (the desktop's shortcuts it names are
// those on when it first shows), the two permissions and the shutter
// sound, with where the varal keeps its captures.
class GeneralSettings : public SettingsPage {
    Q_OBJECT
public:
    // `varalFolder` is where the varal keeps its captures.
    GeneralSettings(AppSettings& settings, const SettingsState& state, const QString& varalFolder,
                    QWidget* parent = nullptr);

    // Null while the welcome is not due.
    WelcomeSection* welcome() const { return m_welcome; }
    SettingsSection* permissionsSection() const { return m_permissions; }
    const std::vector<PermissionRow*>& permissionRows() const { return m_permissionRows; }
    SettingsSection* generalSection() const { return m_general; }
    SettingsSwitchRow* soundRow() const { return m_soundRow; }

private:
    void showWelcome();

    WelcomeSection* m_welcome = nullptr;
    SettingsSection* m_permissions;
    std::vector<PermissionRow*> m_permissionRows;
    SettingsSection* m_general;
    SettingsSwitchRow* m_soundRow;
};

} // namespace orbel::vistrel
