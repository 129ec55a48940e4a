#pragma once

#include "VistrelKit/Editor/Annotation.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <utility>

namespace orbel::vistrel {
class EditorModel;
}

// The editor canvas's geometry, apart from any widget. Everything is in image points (origin at
// the image's top-left, y down) unless it says view points: the canvas's own unmagnified space,
// which holds the content with the frame's padding around it.
namespace orbel::vistrel::canvas {

// Where the capture lies on the canvas for the model's current state.
struct Layout {
    QRectF imageBounds;
    // What is shown: the whole image with the crop tool (so the crop can change), else the crop.
    QRectF contentRect;
    // The frame's padding around the content; none with the crop tool.
    double padding = 0;

    static Layout of(const EditorModel& model);

    QSizeF canvasSize() const;
    // Added to an image point to give its view point.
    QPointF offset() const;
};

// The crop the crop tool shows: the one being drawn, else the document's, else the whole image.
QRectF visibleCrop(const EditorModel& model);

// The grips of the selected annotation.
enum class Handle { start, end, topLeft, topRight, bottomLeft, bottomRight };
// In the order they are tried: the two ends of an arrow or line, the corners of a box; none for
// texts and counters.
QList<std::pair<Handle, QPointF>> handlePoints(const Annotation& annotation);
// The first handle within `reach` of `point`.
std::optional<Handle> handleAt(const Annotation& annotation, QPointF point, double reach);

// The rectangle spanned by the corner opposite `handle` and `point`; unchanged for start and end.
QRectF resized(const QRectF& rect, Handle handle, QPointF point);
// Shift-drag: arrows and lines turn to the nearest 45 degrees keeping their length; everything
// else (and no kind) becomes a square spanned from `origin`.
QPointF constrained(QPointF point, QPointF origin, std::optional<AnnotationKind> kind);
// The square point from `origin` towards `point` with the longer side of the two distances.
QPointF squared(QPointF point, QPointF origin);
QPointF clampToImage(QPointF point, QSizeF imageSize);

// Whether a click at `point` picks the annotation, with `tolerance` points of slack: an unfilled
// box only near its outline, so what lies inside it can be picked.
bool picks(const Annotation& annotation, QPointF point, double tolerance);
// The topmost annotation that a click at `point` picks.
std::optional<Annotation> topAnnotation(const QList<Annotation>& annotations, QPointF point,
                                        double tolerance);

} // namespace orbel::vistrel::canvas
