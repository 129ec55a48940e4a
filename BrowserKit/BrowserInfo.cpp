/*
 * Describes the browser tool as a value built anew on each call, with no state kept.
 */
#include "BrowserInfo.h"

#include "OrbelCore/Orbel.h"

namespace orbel::browser {

ToolInfo toolInfo() {
    // C++ requires these initialisers in the order ToolInfo declares its fields, so a new one must
    // go in its place.
    return ToolInfo{
        .id = kToolId,
        .name = Orbel::localized("Browser Picker", "Navegador"),
        .tagline = "Escolhe em qual navegador, e em qual perfil, cada link abre: por regra, pelo app de onde "
                   "ele veio ou perguntando na hora.",
        .symbol = "globe",
        .tint = SystemColor::mint,
        .replacesBundleIDs = {},
        .legacyDefaultsDomain = std::nullopt,
        .legacyDataFolder = std::nullopt,
        .enabledByDefault = true,
    };
}

} // namespace orbel::browser
