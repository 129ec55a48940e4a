/*
 * Converts colours between screen pixels, hexadecimal text and the formats offered for copying.
 * fromPixel and fromHex turn bytes into components from 0 to 1, and formatted turns components
 * into text. HEX and RGB are written from the rounded bytes, whereas the other formats start from
 * the unrounded components.
 */
#include "PickedColor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orbel::colorpicker {

namespace {

// Below this difference between the largest and smallest component a colour is a grey.
constexpr double kGreyDifference = 1e-6;
// Below this chroma the hue of an Oklab colour means nothing and is written as 0.
constexpr double kHuelessChroma = 0.0005;

double unit(double value) {
    return std::clamp(value, 0.0, 1.0);
}

// std::lround ignores the current rounding mode: 127.5 becomes 128.
int roundHalfAway(double value) {
    return static_cast<int>(std::lround(value));
}

// Spaces and tabs are trimmed, line breaks are not.
bool isTrimmedSpace(QChar c) {
    // Separator_Space also covers the no-break space; line and paragraph separators have
    // categories of their own.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// A base-16 number with an optional sign, as a standard integer reader takes it.
std::optional<qint64> signedHex(QStringView text) {
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    // Tested after the sign is removed, so a lone "+" or "-" is refused too.
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        // isDigit accepts decimal digits of other scripts, so the limit of 128 keeps just ASCII 0
        // to 9.
        const int digit = c.isDigit() && c.unicode() < 128 ? c.unicode() - '0'
                          : c >= u'a' && c <= u'f'         ? c.unicode() - 'a' + 10
                          : c >= u'A' && c <= u'F'         ? c.unicode() - 'A' + 10
                                                           : -1;
        if (digit < 0)
            return std::nullopt;
        // Has no overflow check: the caller passes six characters, so the value stays within
        // 0xFFFFFF.
        value = value * 16 + digit;
    }
    return negative ? -value : value;
}

double linear(double c) {
    // Undoes the sRGB transfer curve, which is straight near black and a power above it: 0.5
    // becomes about 0.214.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

QString hsl(const PickedColor& color) {
    const double r = color.red, g = color.green, b = color.blue;
    double max = r <= g ? g : r;
    if (max <= b)
        max = b;
    const double min = std::min({r, g, b});
    const double lightness = (max + min) * 0.5;
    const double d = max - min;
    double hue = 0;
    double saturation = 0;
    // Also guards the divisions: for black and white the saturation's divisor is 0. Greys keep hue
    // and saturation at 0.
    if (d > kGreyDifference) {
        saturation = d / (1 - std::abs(2 * lightness - 1));
        double sixths = 0;
        if (r == max)
            sixths = std::fmod((g - b) / d, 6);
        else if (g == max)
            sixths = (b - r) / d + 2;
        else
            sixths = (r - g) / d + 4;
        // Red 1, green 0.5, blue 0 gives 0.5 sixths, so 30 degrees. With green 0 and blue 0.5,
        // fmod keeps the minus sign and -30 is turned into 330.
        hue = sixths * 60;
        if (hue < 0)
            hue += 360;
    }
    return QString("hsl(%1, %2%, %3%)")
        .arg(roundHalfAway(hue))
        .arg(roundHalfAway(saturation * 100))
        .arg(roundHalfAway(lightness * 100));
}

QString oklch(const PickedColor& color) {
    const double r = linear(color.red), g = linear(color.green), b = linear(color.blue);
    // The Oklab conversion: linear RGB is mixed into three cone responses, whose cube roots give
    // lightness and two colour axes. Chroma is the distance from grey on those axes and hue the
    // angle. White comes out as oklch(100.0% 0.000 0.0).
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    const double lightness = 0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s;
    const double a = 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s;
    const double bb = 0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s;
    const double chroma = std::sqrt(a * a + bb * bb);
    double hue = 0;
    if (chroma >= kHuelessChroma) {
        hue = std::atan2(bb, a) * 180 / std::numbers::pi;
        // atan2 answers between -180 and 180 degrees, so -90 becomes 270.
        if (hue < 0)
            hue += 360;
    }
    // Qt's own formatting: a full stop whatever the user's locale.
    return QString::asprintf("oklch(%.1f%% %.3f %.1f)", lightness * 100, chroma, hue);
}

} // namespace

PickedColor PickedColor::clamped(double red, double green, double blue) {
    return PickedColor{unit(red), unit(green), unit(blue)};
}

PickedColor PickedColor::fromPixel(QRgb pixel) {
    return PickedColor{qRed(pixel) / 255.0, qGreen(pixel) / 255.0, qBlue(pixel) / 255.0};
}

std::optional<PickedColor> PickedColor::fromHex(const QString& text) {
    QStringView rest(text);
    while (!rest.isEmpty() && isTrimmedSpace(rest.front()))
        rest = rest.mid(1);
    while (!rest.isEmpty() && isTrimmedSpace(rest.back()))
        rest.chop(1);
    if (rest.startsWith(u'#'))
        rest = rest.mid(1);
    // Counted after trimming and the optional "#", so three-digit shorthand and eight digits with
    // alpha are refused. A sign counts as one of the six.
    if (rest.size() != 6)
        return std::nullopt;
    const std::optional<qint64> value = signedHex(rest);
    if (!value)
        return std::nullopt;
    // A negative number is read in two's complement.
    const auto bits = static_cast<quint64>(*value);
    // "6F72E3" splits into 111, 114 and 227. "-00001" is -1, whose bits are all set, and gives
    // white.
    return clamped(((bits >> 16) & 0xFF) / 255.0, ((bits >> 8) & 0xFF) / 255.0, (bits & 0xFF) / 255.0);
}

std::array<int, 3> PickedColor::bytes() const {
    // Gives back the bytes fromPixel divided by 255, since rounding removes the tiny
    // floating-point error.
    return {roundHalfAway(red * 255), roundHalfAway(green * 255), roundHalfAway(blue * 255)};
}

QString PickedColor::formatted(ColorFormat format, bool lowercaseHex) const {
    const auto [r, g, b] = bytes();
    switch (format) {
    case ColorFormat::hex: {
        // The padding to two digits keeps leading zeros, so fromHex can read the text back.
        const QString text = QString::asprintf("#%02X%02X%02X", r, g, b);
        return lowercaseHex ? text.toLower() : text;
    }
    case ColorFormat::rgb:
        return QString("rgb(%1, %2, %3)").arg(r).arg(g).arg(b);
    case ColorFormat::hsl:
        return hsl(*this);
    case ColorFormat::oklch:
        return oklch(*this);
    case ColorFormat::swiftUI:
        return QString::asprintf("Color(red: %.3f, green: %.3f, blue: %.3f)", red, green, blue);
    }
    return {};
}

QString PickedColor::id() const {
    // Ignores the letter-case setting, so an id stays the same when that setting changes.
    return formatted(ColorFormat::hex, false);
}

QColor PickedColor::toColor() const {
    return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue));
}

} // namespace orbel::colorpicker
