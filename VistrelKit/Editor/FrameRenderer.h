#pragma once

#include "FrameBackground.h"
#include "FrameStyle.h"

#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace orbel::vistrel {

// Paints a share frame's background, for the export and the editor canvas alike.
class FrameRenderer {
public:
    // No colours: nothing is painted. One: a plain fill. Several: a linear gradient, colours evenly
    // spaced from the rectangle's top-left corner to its bottom-right corner, extended beyond both.
    static void drawBackground(const FrameBackground& background, const QRectF& rect, QPainter& painter);

    // The outline of the capture inside a frame: `slot` with the frame's corner radius, limited to
    // half the shorter side.
    static QPainterPath contentShape(const FrameStyle& frame, const QRectF& slot);
    // The soft shadow under the capture: its shape in `slot` filled white over a shadow 10 points
    // down, blurred over 30, at `pixelsPerPoint` device pixels per point.
    static void drawContentShadow(const FrameStyle& frame, const QRectF& slot, double pixelsPerPoint,
                                  QPainter& painter);
};

} // namespace orbel::vistrel
