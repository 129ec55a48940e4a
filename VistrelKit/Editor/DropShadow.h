#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <functional>

class QPainter;

namespace orbel::vistrel {

// A soft shadow cast by whatever a drawing step paints, as one shape: the steps' union casts one
// shadow, which lies under them. Offset and blur are in device pixels (y down), so callers scale
// them with their output density and a shadow looks the same in a file and on screen.
struct DropShadow {
    QPointF offset;
    // Blur radius; the shadow's edge is a Gaussian with a standard deviation of half of it.
    double blur = 0;
    QColor color;
    // Where the shapes cover everything opaquely (user space): the shadow is not laid there, since it
    // would be painted over at once. An empty rectangle for none.
    QRectF covered;

    // Paints the shadow of what `paint` draws into `painter`, then runs `paint` on `painter` itself.
    // `bounds` (user space) must hold everything `paint` draws. The painter's clip applies to both.
    void draw(QPainter& painter, const QRectF& bounds, const std::function<void(QPainter&)>& paint) const;
};

} // namespace orbel::vistrel
