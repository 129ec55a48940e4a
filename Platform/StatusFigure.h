#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace orbel::platform {

// The side of a status icon in the desktop's tray, in logical pixels.
inline constexpr int kStatusIconSide = 22;

// A short figure (free space, time left) drawn as large as a square status icon allows: bold,
// centred, filling the width less a pixel each side, and up to the full height; a figure too
// wide for that is drawn narrower rather than shorter, down to a limit. A `unit` ("MB") stands
// small under the figure, which then has the rest of the height.
QImage statusFigure(const QString& figure, const QColor& color, qreal devicePixelRatio = 2,
                    int side = kStatusIconSide, const QString& unit = {});

} // namespace orbel::platform
