/*
 * Builds the record that describes the screenshot tool to the rest of the app, with kToolId as the
 * id.
 */
#include "VistrelInfo.h"

#include "OrbelCore/Orbel.h"

namespace orbel::vistrel {

ToolInfo toolInfo() {
    // Designated initialisers must follow the order in which ToolInfo declares its members, or
    // this does not compile.
    return ToolInfo{
        .id = kToolId,
        .name = Orbel::localized("Screenshots", "Capturas"),
        .tagline = "Capturas no tamanho que você vê, com anotação, varal na borda da tela, cópia de texto e "
                   "QR code, e gravação de área em vídeo ou GIF.",
        .symbol = "camera.viewfinder",
        .tint = SystemColor::pink,
        .replacesBundleIDs = {"br.com.tavrin.vistrel"},
        .legacyDefaultsDomain = QString("br.com.tavrin.vistrel"),
        .legacyDataFolder = QString("Vistrel"),
        .enabledByDefault = true,
    };
}

} // namespace orbel::vistrel
