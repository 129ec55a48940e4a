/*
 * Builds the descriptor that presents this tool to the rest of the program: its id, texts, symbol,
 * tint and defaults.
 */
#include "PresentationInfo.h"

#include "OrbelCore/Orbel.h"

namespace orbel::presentation {

ToolInfo toolInfo() {
    // Returned by value, so a caller may change its copy without affecting others.
    return ToolInfo{
        .id = kToolId,
        .name = Orbel::localized("Presentation", "Apresentação"),
        .tagline =
            "Para gravar a tela ou apresentar: mostra as teclas e os cliques, destaca o cursor, esconde "
            "a área de trabalho e tem uma lupa que segue o mouse.",
        .symbol = "person.wave.2.fill",
        .tint = SystemColor::red,
        .replacesBundleIDs = {},
        .legacyDefaultsDomain = std::nullopt,
        .legacyDataFolder = std::nullopt,
        .enabledByDefault = true,
    };
}

} // namespace orbel::presentation
