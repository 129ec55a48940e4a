/*
 * Limits a frame's stored numbers for drawing and converts the frame to and from JSON. Limits
 * apply only on reading through the accessors, so saving writes the stored values unchanged.
 */
#include "FrameStyle.h"

#include "DocumentJson.h"

#include <algorithm>
#include <cmath>

namespace orbel::vistrel {

double FrameStyle::effectivePadding() const {
    // Tested before clamping, because NaN would pass through the clamp.
    if (!enabled || !std::isfinite(padding))
        return 0;
    return std::clamp(padding, 0.0, kMaxPadding);
}

double FrameStyle::effectiveCornerRadius(QSizeF contentSize) const {
    if (!std::isfinite(cornerRadius))
        return 0;
    // Never below 0, which keeps the clamp's bounds in order; a radius of 80 on 100 by 60 points
    // becomes 30.
    const double half = std::max(0.0, std::min(contentSize.width(), contentSize.height()) / 2);
    return std::clamp(cornerRadius, 0.0, half);
}

std::optional<QJsonObject> FrameStyle::toJson() const {
    const auto paddingValue = json::numberValue(padding);
    const auto radiusValue = json::numberValue(cornerRadius);
    if (!paddingValue || !radiusValue)
        return std::nullopt;
    return QJsonObject{
        {"enabled", enabled},       {"backgroundIndex", backgroundIndex},
        {"padding", *paddingValue}, {"cornerRadius", *radiusValue},
        {"shadow", shadow},
    };
}

std::optional<FrameStyle> FrameStyle::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const auto enabled = json::boolean(o.value("enabled"));
    const auto backgroundIndex = json::integer(o.value("backgroundIndex"));
    const auto padding = json::number(o.value("padding"));
    const auto cornerRadius = json::number(o.value("cornerRadius"));
    const auto shadow = json::boolean(o.value("shadow"));
    // One missing or mistyped key rejects the whole frame; no defaults are filled in.
    if (!enabled || !backgroundIndex || !padding || !cornerRadius || !shadow)
        return std::nullopt;
    // Filled by position, so this order must follow the field declarations; swapping the two
    // doubles would still compile.
    return FrameStyle{*enabled, *backgroundIndex, *padding, *cornerRadius, *shadow};
}

} // namespace orbel::vistrel
