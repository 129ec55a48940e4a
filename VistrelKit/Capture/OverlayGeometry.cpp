/*
 * Turns points, sizes and scales into the rectangles the overlay draws or cuts out. Every function
 * is pure: it keeps no state and depends only on its arguments and the constants below. Placement
 * functions try a preferred side first and then test the result against the view's margins, so the
 * order of their checks decides where things land. Pixel functions multiply by the scale and round
 * outward, so that no partly touched pixel is lost.
 */
#include "OverlayGeometry.h"

#include <algorithm>
#include <cmath>

namespace orbel::vistrel::overlaygeometry {

namespace {
constexpr double kLoupeSide = 112;
constexpr double kLoupeOffset = 22;
constexpr double kEdgeMargin = 8;
// Room for the coordinates label below the loupe.
constexpr double kLoupeLabelRoom = 22;
// Fourteen points shown on a side of 112 make the loupe enlarge eight times.
constexpr double kLoupeSourceSide = 14;
constexpr double kToolbarGap = 10;

// Rounds halves away from zero.
int roundHalfAway(double value) {
    return static_cast<int>(std::lround(value));
}
} // namespace

QSize outputSize(const QSizeF& points, double pixelScale, OutputScale scale, qint64 maxLongEdge) {
    const double factor = scale == OutputScale::retina ? pixelScale : 1.0;
    int width = roundHalfAway(points.width() * factor);
    int height = roundHalfAway(points.height() * factor);
    const int longer = std::max(width, height);
    if (maxLongEdge > 0 && longer > maxLongEdge) {
        const double shrink = static_cast<double>(maxLongEdge) / longer;
        width = roundHalfAway(width * shrink);
        height = roundHalfAway(height * shrink);
    }
    return QSize(width, height);
}

std::optional<QRectF> selectionRect(const QPointF& a, const QPointF& b, bool square, const QRectF& bounds) {
    double width = std::abs(a.x() - b.x());
    double height = std::abs(a.y() - b.y());
    double x = std::min(a.x(), b.x());
    double y = std::min(a.y(), b.y());
    // The longer side wins and the square grows from `a` toward `b`. From (100, 100) to (60, 120)
    // the side is 40, so it spans x 60 to 100 and y 100 to 140.
    if (square) {
        const double side = std::max(width, height);
        width = height = side;
        x = a.x() <= b.x() ? a.x() : a.x() - side;
        y = a.y() <= b.y() ? a.y() : a.y() - side;
    }
    // Cut after squaring, so a square dragged past the view's edge can end up oblong. A drag
    // without width or height is empty and gives none.
    const QRectF cut = QRectF(x, y, width, height).intersected(bounds);
    if (cut.isEmpty())
        return std::nullopt;
    return cut;
}

// The 16 and 8 added to the text are the padding that paintSizeLabel takes off again, 8 at each
// side and 4 above and below.
QRectF labelBox(const QSizeF& text, const QRectF& r, const QSizeF& view) {
    const double width = std::min(view.width() - 16, text.width() + 16);
    const double height = text.height() + 8;
    const double x = std::min(view.width() - width - 4, std::max(r.left(), 4.0));
    double y = r.top() - height - 6;
    // With the highlight's top at 20 and text 15 high, the box is 23 high and would start at -9,
    // so it moves below.
    if (y < 4)
        y = r.bottom() + 6;
    if (y + height > view.height() - 4)
        y = r.top() + 6;
    return QRectF(x, y, width, height);
}

// Each axis flips on its own. In a view 1000 wide a pointer at x 870 would need 1004, past the
// limit of 992, so the loupe starts at 736.
QRectF loupeFrame(const QPointF& p, const QSizeF& view) {
    double x = p.x() + kLoupeOffset;
    double y = p.y() + kLoupeOffset;
    if (p.x() + kLoupeSide + kLoupeOffset > view.width() - kEdgeMargin)
        x = p.x() - kLoupeSide - kLoupeOffset;
    // The label's room counts in the test and in the shift, which keeps the label between a
    // flipped loupe and the pointer.
    if (p.y() + kLoupeSide + kLoupeOffset + kLoupeLabelRoom > view.height() - kEdgeMargin)
        y = p.y() - kLoupeSide - kLoupeOffset - kLoupeLabelRoom;
    return QRectF(x, y, kLoupeSide, kLoupeSide);
}

// Seven points to each side of the pointer. At scale 2 and x 100 that is pixels 186 to 214; at x
// 100.3 it grows to 186 to 215. Near the image's edge the values can be negative.
QRect loupeSource(const QPointF& p, double s) {
    const double half = kLoupeSourceSide / 2;
    const QRectF exact((p.x() - half) * s, (p.y() - half) * s, kLoupeSourceSide * s, kLoupeSourceSide * s);
    // Integral: the smallest whole-pixel rectangle holding it.
    const int left = static_cast<int>(std::floor(exact.left()));
    const int top = static_cast<int>(std::floor(exact.top()));
    const int right = static_cast<int>(std::ceil(exact.left() + exact.width()));
    const int bottom = static_cast<int>(std::ceil(exact.top() + exact.height()));
    return QRect(left, top, right - left, bottom - top);
}

// At scale 2, points 10.2 to 20.1 cover 20.4 to 40.2 and so give pixels 20 to 41.
std::optional<QRect> pixelRect(const QRectF& points, double pixelScale, const QSize& image) {
    const double left = std::floor(points.left() * pixelScale);
    const double top = std::floor(points.top() * pixelScale);
    const double right = std::ceil(points.right() * pixelScale);
    const double bottom = std::ceil(points.bottom() * pixelScale);
    const QRectF grown(QPointF(left, top), QPointF(right, bottom));
    const QRectF cut = grown.intersected(QRectF(QPointF(0, 0), QSizeF(image)));
    if (cut.width() < 1 || cut.height() < 1)
        return std::nullopt;
    // The edges are whole numbers already, so the conversion rounds nothing away.
    return cut.toRect();
}

QPointF toolbarOrigin(const QSizeF& bar, const QRectF& edited, const QSizeF& view) {
    double y = edited.bottom() + kToolbarGap;
    // In a view 800 high with a bar of 40, a rectangle from 100 to 760 leaves no room below, so
    // the bar goes to 50. Were its top at 30, that would be -20, and the bar would go inside, at
    // 710.
    if (y + bar.height() > view.height() - kEdgeMargin)
        y = edited.top() - kToolbarGap - bar.height();
    if (y < kEdgeMargin)
        y = edited.bottom() - bar.height() - kToolbarGap;
    const double x = std::min(view.width() - bar.width() - kEdgeMargin,
                              std::max(edited.right() - bar.width(), kEdgeMargin));
    return QPointF(x, y);
}

} // namespace orbel::vistrel::overlaygeometry
