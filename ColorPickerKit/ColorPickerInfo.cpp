/*
 * Fills in the descriptive record of the colour picker: id, names, symbol, tint and defaults. The
 * tool's info() returns it unchanged, and the panel block takes its title, symbol and tint from
 * there.
 */
#include "ColorPickerInfo.h"

#include "OrbelCore/Orbel.h"

namespace orbel::colorpicker {

ToolInfo toolInfo() {
    return ToolInfo{
        .id = kToolId,
        .name = Orbel::localized("Color Picker", "Conta-gotas"),
        .tagline = "Pega a cor de qualquer ponto da tela com uma lupa e copia no formato que você usa: HEX, "
                   "RGB, HSL, OKLCH ou SwiftUI.",
        .symbol = "eyedropper.halffull",
        .tint = SystemColor::indigo,
        .replacesBundleIDs = {},
        .legacyDefaultsDomain = std::nullopt,
        .legacyDataFolder = std::nullopt,
        .enabledByDefault = true,
    };
}

} // namespace orbel::colorpicker
