#pragma once

#include "VistrelKit/Editor/DocumentEnums.h"

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <optional>

// The overlay's measurements, in the view's points (origin top-left, y down).
namespace orbel::vistrel::overlaygeometry {

// The pixel size a selection of `points` will have once exported: the display's pixels with
// retina output, else points; the longer side brought down to `maxLongEdge` when that is set.
QSize outputSize(const QSizeF& points, double pixelScale, OutputScale scale, qint64 maxLongEdge);

// The rectangle between the drag's start and its other corner, a square anchored at the start
// with `square`, cut to the view; none when nothing of it is left.
std::optional<QRectF> selectionRect(const QPointF& start, const QPointF& current, bool square,
                                    const QRectF& bounds);

// Where the size label of a highlight goes: above it, below it when there is no room above,
// inside its top when there is none below either.
QRectF labelBox(const QSizeF& textSize, const QRectF& highlight, const QSizeF& view);

// The loupe's square next to the pointer, flipped left or up near the view's far edges.
QRectF loupeFrame(const QPointF& pointer, const QSizeF& view);
// The image pixels the loupe magnifies around the pointer (not yet cut to the image).
QRect loupeSource(const QPointF& pointer, double pixelScale);

// The whole image pixels under a rectangle of points: grown out to the pixel grid and cut to the
// image; none when nothing of it is left.
std::optional<QRect> pixelRect(const QRectF& points, double pixelScale, const QSize& image);

// Where the inline toolbar of size `bar` goes beside the edited rectangle: below it with its right
// edge on the rectangle's, above it when there is no room below, inside its bottom when there is
// none above either; always at least 8 points inside the view.
QPointF toolbarOrigin(const QSizeF& bar, const QRectF& edited, const QSizeF& view);

} // namespace orbel::vistrel::overlaygeometry
