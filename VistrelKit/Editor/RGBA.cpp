/*
 * Converts colours between the struct, QColor and JSON, and hashes them. Both JSON directions are
 * all or nothing: one component that fails to convert makes the whole result nullopt, with no
 * default put in its place.
 */
#include "RGBA.h"

#include "DocumentJson.h"

#include <QHashFunctions>

namespace orbel::vistrel {

const std::array<RGBA, 8>& RGBA::palette() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::array<RGBA, 8> colors{red, orange, yellow, green, blue, purple, black, white};
    return colors;
}

QColor RGBA::toColor() const {
    // Components outside 0...1 give an extended-range sRGB colour rather than an invalid one.
    return QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                            static_cast<float>(a));
}

RGBA RGBA::fromColor(const QColor& color) {
    // HSV, HSL and CMYK colours are read as sRGB; extended-range components are kept.
    const QColor srgb = color.isValid() ? color.toExtendedRgb() : color;
    // QColor hands out floats, so a double such as 0.1 does not survive toColor and back exactly,
    // and the exact equality then reports a difference.
    return RGBA{srgb.redF(), srgb.greenF(), srgb.blueF(), srgb.alphaF()};
}

std::optional<QJsonObject> RGBA::toJson() const {
    const auto jr = json::numberValue(r);
    const auto jg = json::numberValue(g);
    const auto jb = json::numberValue(b);
    const auto ja = json::numberValue(a);
    if (!jr || !jg || !jb || !ja)
        return std::nullopt;
    return QJsonObject{{"r", *jr}, {"g", *jg}, {"b", *jb}, {"a", *ja}};
}

std::optional<RGBA> RGBA::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto r = json::number(object.value("r"));
    const auto g = json::number(object.value("g"));
    const auto b = json::number(object.value("b"));
    const auto a = json::number(object.value("a"));
    if (!r || !g || !b || !a)
        return std::nullopt;
    return RGBA{*r, *g, *b, *a};
}

// NaN passes through unchanged; it never equals itself, so a colour holding one cannot be found
// again in a hash.
size_t qHash(const RGBA& color, size_t seed) {
    const auto normal = [](double v) { return v == 0 ? 0.0 : v; };
    return qHashMulti(seed, normal(color.r), normal(color.g), normal(color.b), normal(color.a));
}

} // namespace orbel::vistrel
