/*
 * Answers for a permission its identifier, its Portuguese texts and its settings pane by choosing
 * on the kind, and passes state queries and requests on to the platform services. An object holds
 * nothing but the kind, so equal ones are interchangeable and no grant state is kept here.
 * request() reports no result; a caller learns the outcome by asking isGranted() again.
 */
#include "SystemPermission.h"

#include "Platform/AppInfo.h"
#include "Platform/Permissions.h"
#include "Platform/Services.h"

namespace orbel {

namespace {

platform::Permissions& permissions() {
    return platform::service<platform::Permissions>();
}

// The system version from which each permission carries its newer title.
constexpr int kAccessibilityRetitledIn = 27;
// Compared with `<`, so the named version itself already gets the newer title: major version 14
// gives the short title, 15 the longer one.
constexpr int kScreenRecordingRetitledIn = 15;

} // namespace

// fromRawValue() searches this list, so a kind left out here could not be found by its raw value.
QList<SystemPermission> SystemPermission::allCases() {
    return {accessibility, screenRecording};
}

// The match is exact and case-sensitive; an unknown string gives nullopt.
std::optional<SystemPermission> SystemPermission::fromRawValue(const QString& rawValue) {
    for (auto permission : allCases()) {
        if (permission.rawValue() == rawValue)
            return permission;
    }
    return std::nullopt;
}

QString SystemPermission::rawValue() const {
    // A two-way choice: a kind other than accessibility yields "screenRecording", so a third kind
    // would need its own branch to keep raw values distinct.
    return m_kind == accessibility ? QStringLiteral("accessibility") : QStringLiteral("screenRecording");
}

QString SystemPermission::title() const {
    const int major = platform::service<platform::AppInfo>().osMajorVersion();
    switch (m_kind) {
    case accessibility:
        return major < kAccessibilityRetitledIn ? QStringLiteral("Acessibilidade")
                                                : QStringLiteral("Controle do Dispositivo e Acesso a Dados");
    case screenRecording:
        return major < kScreenRecordingRetitledIn ? QStringLiteral("Gravação de Tela")
                                                  : QStringLiteral("Gravação de Tela e Áudio do Sistema");
    }
    return {};
}

QString SystemPermission::usage() const {
    switch (m_kind) {
    case accessibility:
        return QStringLiteral("Colar direto do histórico de cópias, capturar elementos da tela e trocar de "
                              "área de trabalho sem animação.");
    case screenRecording:
        return QStringLiteral("Obrigatória para capturar a tela.");
    }
    return {};
}

QString SystemPermission::settingsPaneURL() const {
    switch (m_kind) {
    case accessibility:
        return QStringLiteral(
            "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
    case screenRecording:
        return QStringLiteral(
            "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture");
    }
    return {};
}

bool SystemPermission::isGranted() const {
    switch (m_kind) {
    case accessibility:
        return permissions().isAccessibilityTrusted();
    case screenRecording:
        return permissions().screenCaptureAllowed();
    }
    return false;
}

// Neither branch checks isGranted() first, so a call with accessibility already granted still
// opens the pane.
void SystemPermission::request() const {
    switch (m_kind) {
    case accessibility:
        permissions().promptForAccessibility();
        open(settingsPaneURL());
        break;
    case screenRecording:
        if (!permissions().requestScreenCapture())
            open(settingsPaneURL());
        break;
    }
}

void SystemPermission::open(const QString& url) {
    // A pane that cannot be opened is ignored: the row shows the state again at its next poll.
    permissions().openSettingsPane(url);
}

} // namespace orbel
