/*
 * Maps each colour format to its display name; a value outside the enum falls through to an empty
 * string.
 */
#include "ColorFormat.h"

namespace orbel::colorpicker {

QString title(ColorFormat format) {
    switch (format) {
    case ColorFormat::hex:
        return "HEX";
    case ColorFormat::rgb:
        return "RGB";
    case ColorFormat::hsl:
        return "HSL";
    case ColorFormat::oklch:
        return "OKLCH";
    case ColorFormat::swiftUI:
        return "SwiftUI";
    }
    return {};
}

} // namespace orbel::colorpicker
