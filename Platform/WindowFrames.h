#pragma once

#include <QRectF>
#include <QString>

#include <optional>

namespace orbel::platform {

// Saved window frames: one string "x y width height" (screen space) per autosave name in the
// standard preferences, under "NSWindow Frame <name>". Both backends keep frames through these.
namespace windowframes {

QString key(const QString& name);
QString encode(const QRectF& frame);
// Nullopt for anything but four finite numbers with a positive size.
std::optional<QRectF> decode(const QString& text);

void save(const QString& name, const QRectF& frame);
// The saved frame when it still shows on one of the screens.
std::optional<QRectF> saved(const QString& name);

} // namespace windowframes
} // namespace orbel::platform
