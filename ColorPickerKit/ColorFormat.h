#pragma once

#include "OrbelCore/RawEnum.h"

#include <QString>

namespace orbel::colorpicker {

// The texts a colour is copied as; the raw value is what the "format" setting stores.
enum class ColorFormat { hex, rgb, hsl, oklch, swiftUI };

// What the user reads for a format in pickers, labels and help texts.
QString title(ColorFormat format);

} // namespace orbel::colorpicker

namespace orbel {
template <> struct EnumTable<colorpicker::ColorFormat> {
    static constexpr std::array cases{
        std::pair{colorpicker::ColorFormat::hex, "hex"}, std::pair{colorpicker::ColorFormat::rgb, "rgb"},
        std::pair{colorpicker::ColorFormat::hsl, "hsl"}, std::pair{colorpicker::ColorFormat::oklch, "oklch"},
        std::pair{colorpicker::ColorFormat::swiftUI, "swiftUI"}};
};
} // namespace orbel
