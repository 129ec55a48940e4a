/*
 * Works out where the magnifier and its label go and draws them from a display's still.
 * hotspotPixel turns the pointer into an image pixel, place lays out lens and label in window
 * points, and paint combines the two; paintedBounds gives the area to repaint for a placement.
 * Nothing is remembered between calls, so hotspot, value and placement passed to paint must come
 * from the same pointer position.
 */
#include "SamplerLoupe.h"

#include "OrbelCore/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace orbel::colorpicker::loupe {

namespace {

// 15 cells of 9 points make a lens 135 points across.
constexpr double kLensSide = kCells * kCellSide;
constexpr double kRingWidth = 3;
constexpr double kLabelGap = 8;
constexpr double kLabelHeight = 22;
constexpr double kLabelPadding = 8;
// Kept clear between the loupe and the display's edge, so the ring shows whole.
constexpr double kEdgeMargin = kRingWidth + 2;
const QColor kGrid = QColor::fromRgbF(0, 0, 0, 0.12f);
const QColor kLabelBackground = QColor::fromRgbF(0.08f, 0.08f, 0.08f, 0.85f);

QFont labelFont() {
    return theme::systemFont(11, QFont::Medium);
}

// The low end of a range that fits `length`, or the middle where the range is too short.
double keptWithin(double start, double length, double low, double high) {
    // Handled first because std::clamp needs its lower limit not to exceed the upper. A length of
    // 80 between 10 and 60 starts at -5 and sticks out by 15 on both sides.
    if (high - low < length)
        return low + (high - low - length) / 2;
    return std::clamp(start, low, high - length);
}

} // namespace

QPoint hotspotPixel(const QPointF& pointer, double pixelScale, const QSize& still) {
    // Rounded down, as a pixel covers everything up to the next one: at scale 2, 10.4 becomes 20.8
    // and lies in pixel 20.
    const int x = static_cast<int>(std::floor(pointer.x() * pixelScale));
    const int y = static_cast<int>(std::floor(pointer.y() * pixelScale));
    // The inner max keeps the limits in order for an empty still. The result is then (0, 0), which
    // is no pixel of it, so a reader has to check.
    return QPoint(std::clamp(x, 0, std::max(0, still.width() - 1)),
                  std::clamp(y, 0, std::max(0, still.height() - 1)));
}

QRect sourcePixels(const QPoint& hotspot) {
    // kCells / 2 is 7 in whole numbers: a hotspot at x 100 takes columns 93 to 107.
    return QRect(hotspot.x() - kCells / 2, hotspot.y() - kCells / 2, kCells, kCells);
}

Placement place(const QPointF& pointer, const QString& value, const QRectF& bounds) {
    const QRectF inner = bounds.adjusted(kEdgeMargin, kEdgeMargin, -kEdgeMargin, -kEdgeMargin);
    // With bounds starting at 0 and the pointer at x 20, the lens would start at -47.5 and is
    // moved to 5. It is then no longer centred on the pointer, but the hotspot is unaffected.
    const QRectF lens(keptWithin(pointer.x() - kLensSide / 2, kLensSide, inner.left(), inner.right()),
                      keptWithin(pointer.y() - kLensSide / 2, kLensSide, inner.top(), inner.bottom()),
                      kLensSide, kLensSide);
    const QFontMetricsF metrics(labelFont());
    const double width = std::min(metrics.horizontalAdvance(value) + 2 * kLabelPadding, inner.width());
    const double below = lens.bottom() + kRingWidth + kLabelGap;
    const double above = lens.top() - kRingWidth - kLabelGap - kLabelHeight;
    // Below the lens the label needs 3 + 8 + 22 = 33 points. Where it fits neither below nor
    // above, it is held at the inner top and may overlap the lens.
    const double top = below + kLabelHeight <= inner.bottom() ? below : std::max(above, inner.top());
    const QRectF label(keptWithin(lens.center().x() - width / 2, width, inner.left(), inner.right()), top,
                       width, kLabelHeight);
    return Placement{lens, label};
}

QRect paintedBounds(const Placement& placement) {
    // The widest shadow reaches 5 points past the lens at the sides and 7 below. The margins must
    // cover that, or traces stay behind when the loupe moves.
    const QRectF ring = placement.lens.adjusted(-kRingWidth, -kRingWidth, kRingWidth, kRingWidth);
    // A little more than is drawn, for antialiasing and the soft shadow.
    return ring.united(placement.label).toAlignedRect().adjusted(-4, -4, 4, 6);
}

void paint(QPainter& painter, const QImage& still, const Placement& placement, const QPoint& hotspot,
           const QString& value) {
    const QRectF& lens = placement.lens;
    QPainterPath circle;
    circle.addEllipse(lens);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Three faint discs, 5, 4 and 3 points larger than the lens and shifted down by 2, overlap
    // into a shadow that darkens inwards.
    for (int ring = 3; ring >= 1; --ring) {
        QPainterPath shadow;
        shadow.addEllipse(lens.translated(0, 2).adjusted(-ring - 2, -ring - 2, ring + 2, ring + 2));
        painter.fillPath(shadow, QColor::fromRgbF(0, 0, 0, 0.08f));
    }
    painter.fillPath(circle, Qt::black);
    painter.save();
    // Intersecting keeps the clip the caller set. The inner save and restore limit the circle to
    // the magnified pixels, since the ring and label lie outside it.
    painter.setClipPath(circle, Qt::IntersectClip);
    // Whole pixels, unsmoothed: the part of the source lying off the still stays black.
    const QRect source = sourcePixels(hotspot);
    const QRect onStill = source.intersected(still.rect());
    if (!onStill.isEmpty()) {
        // For a hotspot at x 3 the source starts at -4, so the image is drawn 4 cells, or 36
        // points, in from the lens's left.
        const QRectF target(lens.x() + (onStill.x() - source.x()) * kCellSide,
                            lens.y() + (onStill.y() - source.y()) * kCellSide, onStill.width() * kCellSide,
                            onStill.height() * kCellSide);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(target, still, QRectF(onStill));
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kGrid, 1));
    for (int i = 1; i < kCells; ++i) {
        const double x = lens.x() + i * kCellSide;
        const double y = lens.y() + i * kCellSide;
        painter.drawLine(QPointF(x, lens.top()), QPointF(x, lens.bottom()));
        painter.drawLine(QPointF(lens.left(), y), QPointF(lens.right(), y));
    }
    // 7 cells, or 63 points, in from the lens's corner, where sourcePixels places the hotspot,
    // even when the lens was moved in from an edge.
    const QRectF middle(lens.x() + (kCells / 2) * kCellSide, lens.y() + (kCells / 2) * kCellSide, kCellSide,
                        kCellSide);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1));
    // Black around white, so the frame stands out on dark and light pixels alike.
    painter.drawRect(middle.adjusted(-1, -1, 1, 1));
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(middle);
    painter.restore();

    painter.setRenderHint(QPainter::Antialiasing);
    // QImage::pixel needs a position inside the image, which a null still does not have.
    const QColor picked = still.valid(hotspot) ? QColor(still.pixel(hotspot)) : QColor(Qt::black);
    painter.setPen(QPen(picked, kRingWidth));
    // The path lies half the pen's width outside the lens, so the ring starts at its edge and
    // covers no cells.
    painter.drawEllipse(lens.adjusted(-kRingWidth / 2, -kRingWidth / 2, kRingWidth / 2, kRingWidth / 2));
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.9f), 1));
    painter.drawEllipse(
        lens.adjusted(-kRingWidth - 0.5, -kRingWidth - 0.5, kRingWidth + 0.5, kRingWidth + 0.5));

    const QFont font = labelFont();
    // Cut only where the value is wider than the display itself.
    const QFontMetricsF metrics(font);
    const double room = placement.label.width() - 2 * kLabelPadding;
    const QString text =
        metrics.horizontalAdvance(value) <= room ? value : metrics.elidedText(value, Qt::ElideRight, room);
    // Drawn last, so the value stays readable where it overlaps the lens.
    const QRectF& box = placement.label;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kLabelBackground);
    painter.drawRoundedRect(box, 6, 6);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
}

} // namespace orbel::colorpicker::loupe
