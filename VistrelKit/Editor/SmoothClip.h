#pragma once

#include <QRectF>

#include <functional>

class QPainter;

namespace orbel::vistrel {

// Clipping to a rounded rectangle with smooth edges, as the capture inside a share frame needs: a
// painter's own path clip is jagged. Drawing into an image repairs only the pixels along the edge,
// so no second full-size bitmap is needed; other devices draw through a layer.
class SmoothClip {
public:
    // Runs `paint` on `painter` with everything outside `rect` (rounded by `radius`, user space)
    // cut away, the edge pixels covered in proportion.
    static void draw(QPainter& painter, const QRectF& rect, double radius,
                     const std::function<void(QPainter&)>& paint);
};

} // namespace orbel::vistrel
