#pragma once

#include "ColorFormat.h"

#include <QColor>
#include <QRgb>
#include <QString>

#include <array>
#include <optional>

namespace orbel::colorpicker {

// One picked colour: gamma-encoded sRGB components, each within 0…1, no alpha. Every text the
// tool shows, copies or stores is made from it.
struct PickedColor {
    double red = 0;
    double green = 0;
    double blue = 0;

    // Components outside 0…1 are brought to the nearest end.
    static PickedColor clamped(double red, double green, double blue);
    // A pixel of a screen picture, whose bytes are sRGB.
    static PickedColor fromPixel(QRgb pixel);
    // "#6F72E3", "6f72e3" or "  #6F72E3 " (spaces and tabs around it); nullopt for anything that
    // is not, after that, six characters of one base-16 number.
    static std::optional<PickedColor> fromHex(const QString& text);

    // Red, green and blue as 0…255, each rounded half away from zero.
    std::array<int, 3> bytes() const;
    // The colour as `format` writes it; `lowercaseHex` only changes the HEX text.
    QString formatted(ColorFormat format, bool lowercaseHex) const;
    // The uppercase HEX text: two colours with the same bytes share it.
    QString id() const;
    QColor toColor() const;

    friend bool operator==(const PickedColor&, const PickedColor&) = default;
};

} // namespace orbel::colorpicker
