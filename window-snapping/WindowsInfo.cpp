/*
 * Describes the window tool to the rest of the program: its id, the texts, symbol and tint it is
 * shown with, no bundles replaced, no legacy data, and enabled by default.
 */
#include "WindowsInfo.h"

#include "OrbelCore/Orbel.h"

namespace orbel::windows {

ToolInfo toolInfo() {
    return ToolInfo{
        .id = kToolId,
        .name = Orbel::localized("Windows", "Janelas"),
        .tagline =
            "Encaixa a janela em metades, terços e cantos pelo teclado ou pelo painel, e move qualquer "
            "janela segurando teclas e arrastando de onde quiser.",
        .symbol = "rectangle.split.2x1.fill",
        .tint = SystemColor::brown,
        .replacesBundleIDs = {},
        .legacyDefaultsDomain = std::nullopt,
        .legacyDataFolder = std::nullopt,
        .enabledByDefault = true,
    };
}

} // namespace orbel::windows
