/*
 * Builds the tool's fixed description, with kToolId as its id, the same key under which
 * SpacesModel opens its stored settings.
 */
#include "SpacesInfo.h"

#include "OrbelCore/Orbel.h"

namespace orbel::spaces {

ToolInfo toolInfo() {
    // Designated initializers must follow the order in which ToolInfo declares its fields, or this
    // stops compiling.
    return ToolInfo{
        .id = kToolId,
        .name = Orbel::localized("Spaces", "Espaços"),
        .tagline = "Troca de área de trabalho na hora, sem a animação de deslizar: nos atalhos do próprio sistema, no "
                   "Alt+Tab e pelos botões do painel.",
        .symbol = "rectangle.split.3x1.fill",
        .tint = SystemColor::purple,
        .replacesBundleIDs = {"app.spacerabbit"},
        .legacyDefaultsDomain = std::nullopt,
        .legacyDataFolder = std::nullopt,
        .enabledByDefault = true,
    };
}

} // namespace orbel::spaces
