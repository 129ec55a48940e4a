#pragma once

#include "FrameBackground.h"

#include <QJsonObject>
#include <QSizeF>

#include <optional>

namespace orbel::vistrel {

// The decorative share frame drawn around a capture. Stored values are kept as they are; the
// effective...() accessors are what drawing code uses, so that a hand-edited or corrupt file can
// neither make a giant canvas nor turn the rounded corners inside out.
struct FrameStyle {
    bool enabled = false;
    // Index into FrameBackground::presets(); not range-checked, resolved when drawn.
    qint64 backgroundIndex = 0;
    // Points between the frame's edge and the capture.
    double padding = 56;
    // Points; rounding of the capture's corners inside the frame.
    double cornerRadius = 10;
    bool shadow = true;

    // Far above anything the frame controls offer; only a damaged file gets near it.
    static constexpr double kMaxPadding = 1000;

    // The padding to lay out and draw with: 0 when the frame is off (a disabled frame adds
    // nothing), else `padding` kept within 0 ... kMaxPadding.
    double effectivePadding() const;
    // The corner radius to draw the capture of `contentSize` points with: `cornerRadius` kept within
    // 0 ... half the shorter side, so the rounded shape of the shadow and the clip stays valid.
    double effectiveCornerRadius(QSizeF contentSize) const;
    // The background preset of `backgroundIndex` (an index outside the table draws preset 0).
    const FrameBackground& background() const { return FrameBackground::resolved(backgroundIndex); }

    // All five keys; nullopt when a number is not finite.
    std::optional<QJsonObject> toJson() const;
    // All five keys required with their JSON types; nothing is clamped.
    static std::optional<FrameStyle> fromJson(const QJsonValue& value);

    friend bool operator==(const FrameStyle&, const FrameStyle&) = default;
};

} // namespace orbel::vistrel
