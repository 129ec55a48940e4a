/*
 * Paints what lies beneath a framed capture: first the background over the whole canvas, then the
 * shadow in the capture's slot. The shadow takes its outline from the same shape and radius rule
 * that rounds the capture, so the two edges match.
 */
#include "FrameRenderer.h"

#include "DropShadow.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orbel::vistrel {

void FrameRenderer::drawBackground(const FrameBackground& background, const QRectF& rect, QPainter& painter) {
    const auto& colors = background.colors;
    if (colors.empty() || rect.isEmpty())
        return;
    if (colors.size() == 1) {
        painter.fillRect(rect, colors.front().toColor());
        return;
    }
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setSpread(QGradient::PadSpread);
    const double last = static_cast<double>(colors.size() - 1);
    // At least two colours reach this point, so the divisor is not zero; three colours sit at 0,
    // 0.5 and 1.
    for (std::size_t i = 0; i < colors.size(); ++i)
        gradient.setColorAt(static_cast<double>(i) / last, colors[i].toColor());
    painter.fillRect(rect, gradient);
}

QPainterPath FrameRenderer::contentShape(const FrameStyle& frame, const QRectF& slot) {
    QPainterPath shape;
    const double radius = frame.effectiveCornerRadius(slot.size());
    if (radius > 0)
        shape.addRoundedRect(slot, radius, radius);
    else
        shape.addRect(slot);
    return shape;
}

void FrameRenderer::drawContentShadow(const FrameStyle& frame, const QRectF& slot, double pixelsPerPoint,
                                      QPainter& painter) {
    const double s = std::isfinite(pixelsPerPoint) && pixelsPerPoint > 0 ? pixelsPerPoint : 1;
    const QPainterPath shape = contentShape(frame, slot);
    // The shape hides its own shadow except along its edges: inside the rectangle inset by 0.3 of
    // the corner radius (the rounded corners' inscribed square) nothing needs laying down.
    const double inset = 0.3 * frame.effectiveCornerRadius(slot.size()) + 1;
    // Radius 10 gives an inset of 4, so a 100 by 50 slot leaves 92 by 42 covered. A slot too small
    // for the inset passes an empty rectangle instead.
    const QRectF covered = slot.adjusted(inset, inset, -inset, -inset);
    // Offset and blur are scaled to device pixels: at density 2, 20 down and 60 of blur.
    const DropShadow shadow{QPointF(0, 10 * s), 30 * s, QColor::fromRgbF(0, 0, 0, 0.35f),
                            covered.isValid() ? covered : QRectF()};
    shadow.draw(painter, shape.boundingRect(), [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(shape);
    });
}

} // namespace orbel::vistrel
