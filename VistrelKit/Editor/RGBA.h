#pragma once

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>

#include <array>
#include <optional>

namespace orbel::vistrel {

// A colour in sRGB, components nominally 0 to 1, alpha not premultiplied. Nothing clamps the
// components; equality is exact.
struct RGBA {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    static const RGBA red;
    static const RGBA orange;
    static const RGBA yellow;
    static const RGBA green;
    static const RGBA blue;
    static const RGBA purple;
    static const RGBA black;
    static const RGBA white;

    // The eight named colours in the order of the colour rows (digit keys 1 to 8): red first, white last.
    static const std::array<RGBA, 8>& palette();

    static constexpr RGBA fromBytes(int red, int green, int blue) {
        return RGBA{red / 255.0, green / 255.0, blue / 255.0, 1.0};
    }

    QColor toColor() const;
    // A colour of another model is converted to sRGB first.
    static RGBA fromColor(const QColor& color);

    // {"r", "g", "b", "a"}; nullopt when a component is not finite.
    std::optional<QJsonObject> toJson() const;
    static std::optional<RGBA> fromJson(const QJsonValue& value);

    friend bool operator==(const RGBA&, const RGBA&) = default;
};

inline constexpr RGBA RGBA::red = RGBA::fromBytes(255, 59, 48);
inline constexpr RGBA RGBA::orange = RGBA::fromBytes(255, 149, 0);
inline constexpr RGBA RGBA::yellow = RGBA::fromBytes(255, 204, 0);
inline constexpr RGBA RGBA::green = RGBA::fromBytes(52, 199, 89);
inline constexpr RGBA RGBA::blue = RGBA::fromBytes(0, 122, 255);
inline constexpr RGBA RGBA::purple = RGBA::fromBytes(175, 82, 222);
inline constexpr RGBA RGBA::black = RGBA::fromBytes(28, 28, 30);
inline constexpr RGBA RGBA::white = RGBA::fromBytes(255, 255, 255);

// Negative zero hashes as zero, so equal colours hash alike.
size_t qHash(const RGBA& color, size_t seed = 0);

} // namespace orbel::vistrel
