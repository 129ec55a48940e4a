/*
 * Builds the general tab: permissions, the capture sound and, when SettingsState says it is due,
 * the welcome above them. The welcome can appear at construction or later through
 * showWelcomeChanged, and both paths go through showWelcome.
 */
#include "GeneralSettings.h"

#include "SettingsState.h"
#include "WelcomeSection.h"

#include "OrbelCore/Orbel.h"
#include "OrbelCore/PermissionRow.h"
#include "OrbelCore/PlatformWords.h"
#include "OrbelCore/SettingsForm.h"
#include "OrbelCore/SystemPermission.h"
#include "VistrelKit/Settings/SystemScreenshotShortcuts.h"

namespace orbel::vistrel {

GeneralSettings::GeneralSettings(AppSettings& settings, const SettingsState& state,
                                 const QString& varalFolder, QWidget* parent)
    : SettingsPage(settings, parent) {
    m_permissions = newSection(QStringLiteral("Permissões"));
    m_permissionRows = {
        new PermissionRow(SystemPermission::screenRecording,
                          QStringLiteral("Obrigatória: é com ela que o Orbel enxerga a tela.")),
        new PermissionRow(
            SystemPermission::accessibility,
            QStringLiteral("Para capturar elementos (botões, painéis, mensagens) e para os botões "
                           "extras do mouse não chegarem ao app em foco.")),
    };
    for (PermissionRow* row : m_permissionRows)
        m_permissions->addRow(row);

    m_general =
        newSection(QStringLiteral("Geral"), QStringLiteral("Tudo fica só neste ") + words::kComputer +
                                                ": as capturas do varal ficam em " +
                                                Orbel::displayPath(varalFolder) + QStringLiteral("."));
    m_soundRow = switchRow(setting::playSound,
                           label(QStringLiteral("Som ao capturar"), QStringLiteral("speaker.wave.2.fill")));
    m_general->addRow(m_soundRow);

    if (state.showWelcome())
        showWelcome();
    // The lambda keeps a reference to the state, which is also the sender, so the connection ends
    // with whichever of the two is destroyed first. Only a change to true acts here.
    connect(&state, &SettingsState::showWelcomeChanged, this, [this, &state] {
        if (state.showWelcome())
            showWelcome();
    });
}

void GeneralSettings::showWelcome() {
    // Keeps a repeated signal from adding a second welcome.
    if (m_welcome)
        return;
    // The desktop's shortcuts are read once, at this moment, and handed over; later changes to
    // them do not reach the section through this call.
    m_welcome = new WelcomeSection(m_settings, SystemScreenshotShortcuts::currentSystemShortcuts());
    addSectionAtTop(m_welcome);
}

} // namespace orbel::vistrel
