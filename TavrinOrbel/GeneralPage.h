#pragma once

#include "LegacyApps.h"

#include "OrbelCore/DockPresence.h"
#include "Platform/Handle.h"

#include <QWidget>

#include <optional>
#include <vector>

class QPushButton;

namespace orbel {

class KitLabel;
class PermissionRow;
class SettingsForm;
class SettingsNavigation;
class SettingsPickerRow;
class SettingsSection;
class SettingsSwitchRow;
class ToolCard;
class ToolRegistry;

// The settings window's home page ("Geral"): every tool as a card with its switch, the two
// system permissions, opening at login, the dock icon and the stand-alone applications the
// tools replace. While on screen it looks again every 1.5 s.
class GeneralPage : public QWidget {
    Q_OBJECT
public:
    static constexpr double kRefreshInterval = 1.5;
    static const QString kSubtitle;
    static const QString kPermissionsFooter;

    GeneralPage(ToolRegistry& registry, SettingsNavigation& navigation, DockPresence& dockPresence,
                QWidget* parent = nullptr);

    QString navigationTitle() const { return QStringLiteral("Geral"); }

    // Reads the login item's state again and redraws what depends on the tick.
    void refreshState();

    bool launchAtLogin() const { return m_launchAtLogin; }
    const std::optional<QString>& launchError() const { return m_launchError; }
    DockPresence::Mode dockMode() const { return m_dockMode; }
    int tick() const { return m_tick; }
    bool isPolling() const { return m_refresh.isActive(); }

    static QString legacyFooter();
    static QString legacyStatus(bool running, const QString& toolName);

    // The page's pieces, for checks.
    const std::vector<ToolCard*>& toolCards() const { return m_cards; }
    const std::vector<PermissionRow*>& permissionRows() const { return m_permissionRows; }
    SettingsSwitchRow* loginRow() const { return m_loginRow; }
    QWidget* approvalNotice() const { return m_approvalNotice; }
    KitLabel* errorLabel() const { return m_errorLabel; }
    SettingsPickerRow* dockRow() const { return m_dockRow; }
    SettingsSection* legacySection() const { return m_legacySection; }
    struct LegacyRow {
        LegacyApps::App app;
        KitLabel* name;
        KitLabel* status;
        QPushButton* quit; // null while the application is closed
        QPushButton* reveal;
    };
    const std::vector<LegacyRow>& legacyRows() const { return m_legacyRows; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeHeader();
    SettingsSection* makeToolsSection();
    SettingsSection* makePermissionsSection();
    SettingsSection* makeGeneralSection();
    void setLaunchAtLogin(bool on);
    void showLoginState();
    void rebuildLegacyRows();
    void bumpTick();

    ToolRegistry& m_registry;
    SettingsNavigation& m_navigation;
    DockPresence& m_dockPresence;
    bool m_launchAtLogin = false;
    std::optional<QString> m_launchError;
    DockPresence::Mode m_dockMode;
    int m_tick = 0;
    platform::Handle m_refresh;

    SettingsForm* m_form;
    std::vector<ToolCard*> m_cards;
    std::vector<PermissionRow*> m_permissionRows;
    SettingsSwitchRow* m_loginRow = nullptr;
    QWidget* m_approvalNotice = nullptr;
    KitLabel* m_errorLabel = nullptr;
    SettingsPickerRow* m_dockRow = nullptr;
    SettingsSection* m_legacySection = nullptr;
    std::vector<LegacyRow> m_legacyRows;
    QStringList m_legacyShown;
};

} // namespace orbel
