/*
 * Supplies the colours, window masks and ring painting for overlays.
 */
#include "OverlayShapes.h"

#include "OrbelCore/SystemColor.h"
#include "OrbelCore/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace orbel::presentation {

QColor overlayYellow() {
    return theme::color(Tint(SystemColor::yellow));
}

QColor overlayBlue() {
    return theme::color(Tint(SystemColor::blue));
}

QRegion discRegion(const QRectF& bounds) {
    // toAlignedRect() rounds outwards, so a fractional edge stays inside the mask: 0.5 to 10.2
    // becomes 0 to 11.
    return QRegion(bounds.toAlignedRect(), QRegion::Ellipse);
}

QRegion ringRegion(const QRectF& bounds, double width) {
    const QRectF inner = bounds.adjusted(width, width, -width, -width);
    // A ring wider than the radius has no hole: bounds of 20 with width 12 leave -4, so the whole
    // disc remains.
    return discRegion(bounds).subtracted(inner.isEmpty() ? QRegion() : discRegion(inner));
}

void paintRing(QPainter& painter, const QRectF& bounds, QColor colour, double fillAlpha, double strokeAlpha,
               double lineWidth) {
    QColor fill = colour;
    fill.setAlphaF(float(fillAlpha));
    QColor stroke = colour;
    stroke.setAlphaF(float(strokeAlpha));
    const double half = lineWidth / 2;
    painter.setPen(QPen(stroke, lineWidth));
    painter.setBrush(fillAlpha > 0 ? QBrush(fill) : Qt::NoBrush);
    // The pen straddles its path, so insetting by half its width keeps the stroke inside the
    // bounds.
    painter.drawEllipse(bounds.adjusted(half, half, -half, -half));
}

} // namespace orbel::presentation
