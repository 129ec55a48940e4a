#pragma once

#include <QSizeF>
#include <QtGlobal>

namespace orbel::vistrel {

// Hard ceilings on a rendered picture, whatever a stored document asks for: a damaged or
// hand-edited item.json must not make the program allocate a giant bitmap.
struct OutputLimits {
    // Longest side in pixels that a bitmap may have (also the raster painter's coordinate limit).
    static constexpr qint64 kMaxSide = 32767;
    // Most pixels a bitmap may have: 256 MB at four bytes a pixel.
    static constexpr qint64 kMaxPixels = 64LL * 1024 * 1024;

    // The density (pixels per point) at which to render a canvas of `canvas` points: `requested`,
    // lowered when needed so that the rounded output size stays within both ceilings. Never raises
    // it. A canvas without a positive finite size gets `requested` back unchanged.
    static double pixelsPerPoint(QSizeF canvas, double requested);
};

} // namespace orbel::vistrel
