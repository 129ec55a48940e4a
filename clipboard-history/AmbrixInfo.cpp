/*
 * Describes the clipboard tool to the rest of the program, under the same id with which AmbrixTool
 * opens its settings page; only the name is localized here, the tagline is fixed text.
 */
#include "AmbrixInfo.h"

#include "OrbelCore/Orbel.h"

namespace orbel::ambrix {

ToolInfo toolInfo() {
    return ToolInfo{
        .id = kToolId,
        .name = Orbel::localized("Clipboard", "Área de Transferência"),
        .tagline = "Tudo o que você copia fica guardado: Super+Shift+V em qualquer app abre o histórico.",
        .symbol = "square.on.square",
        .tint = SystemColor::blue,
        .replacesBundleIDs = {"br.com.tavrin.ambrix"},
        .legacyDefaultsDomain = QString("br.com.tavrin.ambrix"),
        .legacyDataFolder = QString("Ambrix"),
        .enabledByDefault = true,
    };
}

} // namespace orbel::ambrix
