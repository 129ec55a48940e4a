#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Geometry of a capture document. Every point and rectangle is in points of the capture image,
// origin at the image's top-left corner, y growing downwards; pixels = points x pixel scale.
namespace orbel::vistrel::geometry {

// Exact comparisons (Qt's own operators compare fuzzily; a document "changes" on any difference).
bool exactlyEqual(QPointF a, QPointF b);
bool exactlyEqual(QRectF a, QRectF b);

// The rectangle spanned by two opposite corners, given in any order (never negative in size).
QRectF spannedRect(QPointF a, QPointF b);

// The rectangle grown by `amount` on every side.
QRectF grown(const QRectF& rect, double amount);

// Whether `inner` lies wholly inside `outer`, edges included (also for a zero-sized `inner`).
bool containsRect(const QRectF& outer, const QRectF& inner);

// The image's size in points: its pixel size divided by the pixel scale.
QSizeF pointSize(const QImage& image, double pixelScale);

} // namespace orbel::vistrel::geometry
