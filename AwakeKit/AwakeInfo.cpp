/*
 * Fills in the descriptor by which the rest of the program knows this tool: its id, localized
 * name, symbol, tint and defaults, with no state and no link to the model.
 */
#include "AwakeInfo.h"

#include "OrbelCore/Orbel.h"

namespace orbel::awake {

ToolInfo toolInfo() {
    return ToolInfo{
        .id = kToolId,
        .name = Orbel::localized("Awake", "Acordado"),
        .tagline =
            "Impede o computador de dormir por um tempo, até você desligar ou sozinho: com um app aberto, na "
            "tomada ou com tela externa.",
        .symbol = "cup.and.saucer.fill",
        .tint = SystemColor::orange,
        .replacesBundleIDs = {"com.quilvor.Drowsel"},
        .legacyDefaultsDomain = std::nullopt,
        .legacyDataFolder = std::nullopt,
        .enabledByDefault = true,
    };
}

} // namespace orbel::awake
