#include "SpacesInfo.h"

#include "OrbelCore/Orbel.h"

namespace orbel::spaces {

ToolInfo toolInfo() {
    return ToolInfo{
        .id = kToolId,
        .name = Orbel::localized("Spaces", "Espaços"),
        .tagline = "Troca de Espaço na hora, sem a animação de deslizar: no Ctrl+← Ctrl+→, no Alt+Tab e, se "
                   "quiser, no trackpad.",
        .symbol = "rectangle.split.3x1.fill",
        .tint = SystemColor::purple,
        .replacesBundleIDs = {"app.spacerabbit"},
        .legacyDefaultsDomain = std::nullopt,
        .legacyDataFolder = std::nullopt,
        .enabledByDefault = true,
    };
}

} // namespace orbel::spaces
