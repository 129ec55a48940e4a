/*
 * Works out where the capture sits on the canvas and what a pointer position means for the
 * annotations on it. Layout is computed afresh from the model and supplies the offset between
 * image points and view points. The other functions work in image points: handleAt() and
 * topAnnotation() find what lies under the pointer, while resized(), constrained() and
 * clampToImage() turn a drag into new geometry. Nothing here changes the model or keeps state.
 */
#include "CanvasGeometry.h"

#include "VistrelKit/Editor/AnnotationRenderer.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/DocumentGeometry.h"
#include "VistrelKit/Editor/EditorModel.h"

#include <cmath>
#include <numbers>

namespace orbel::vistrel::canvas {
namespace {

// Zero counts as positive, so a drag straight along one axis still spans a square.
double signOf(double value) {
    return value < 0 ? -1.0 : 1.0;
}

} // namespace

Layout Layout::of(const EditorModel& model) {
    const CaptureItem& item = model.item();
    Layout layout;
    layout.imageBounds = QRectF(QPointF(0, 0), item.imageSize());
    // Cropping returns early with the padding still at its default of 0, so the image's top-left
    // corner is also the canvas's.
    if (model.tool() == EditorTool::crop) {
        layout.contentRect = layout.imageBounds;
        return layout;
    }
    layout.contentRect = item.contentRect();
    layout.padding = item.document().frame.effectivePadding();
    return layout;
}

QSizeF Layout::canvasSize() const {
    return QSizeF(contentRect.width() + 2 * padding, contentRect.height() + 2 * padding);
}

QPointF Layout::offset() const {
    // With a padding of 20 and a crop starting at x = 100, the offset is -80, so image x 100 lands
    // at view x 20, just inside the padding.
    return QPointF(padding - contentRect.x(), padding - contentRect.y());
}

QRectF visibleCrop(const EditorModel& model) {
    // The order matters: a crop still being drawn must hide the one already stored in the
    // document.
    if (const auto& pending = model.pendingCrop())
        return *pending;
    if (const auto& crop = model.item().document().crop)
        return *crop;
    return QRectF(QPointF(0, 0), model.item().imageSize());
}

QList<std::pair<Handle, QPointF>> handlePoints(const Annotation& annotation) {
    switch (annotation.kind) {
    case AnnotationKind::arrow:
    case AnnotationKind::line:
        return {{Handle::start, annotation.start}, {Handle::end, annotation.end}};
    case AnnotationKind::rectangle:
    case AnnotationKind::ellipse:
    case AnnotationKind::highlight:
    case AnnotationKind::redact: {
        const QRectF box = annotation.rect();
        return {{Handle::topLeft, box.topLeft()},
                {Handle::topRight, box.topRight()},
                {Handle::bottomLeft, box.bottomLeft()},
                {Handle::bottomRight, box.bottomRight()}};
    }
    case AnnotationKind::text:
    case AnnotationKind::counter:
        break;
    }
    return {};
}

std::optional<Handle> handleAt(const Annotation& annotation, QPointF point, double reach) {
    // The first match wins, not the nearest. On a box smaller than `reach` the corners compete,
    // and the top-left one is taken first.
    for (const auto& [handle, at] : handlePoints(annotation)) {
        if (std::hypot(point.x() - at.x(), point.y() - at.y()) <= reach)
            return handle;
    }
    return std::nullopt;
}

QRectF resized(const QRectF& rect, Handle handle, QPointF point) {
    // The anchor is the corner that stays put during the drag, diagonally opposite the grip.
    QPointF anchor;
    switch (handle) {
    case Handle::topLeft:
        anchor = rect.bottomRight();
        break;
    case Handle::topRight:
        anchor = rect.bottomLeft();
        break;
    case Handle::bottomLeft:
        anchor = rect.topRight();
        break;
    case Handle::bottomRight:
        anchor = rect.topLeft();
        break;
    case Handle::start:
    case Handle::end:
        return rect;
    }
    return geometry::spannedRect(anchor, point);
}

QPointF squared(QPointF point, QPointF origin) {
    const QPointF d = point - origin;
    // A drag of (30, -50) gives a side of 50 and ends at (50, -50) from the origin: the longer
    // distance sets the size and each axis keeps its own direction.
    const double side = std::max(std::abs(d.x()), std::abs(d.y()));
    return origin + QPointF(signOf(d.x()) * side, signOf(d.y()) * side);
}

QPointF constrained(QPointF point, QPointF origin, std::optional<AnnotationKind> kind) {
    // An empty `kind` differs from both values, so it takes the square branch too.
    if (kind != AnnotationKind::arrow && kind != AnnotationKind::line)
        return squared(point, origin);
    const QPointF d = point - origin;
    // A drag of (10, 4) points at about 21.8 degrees, or 0.48 steps, which rounds to 0. The end
    // then lies level with the origin at the full length of about 10.8, not at x = 10.
    const double step = std::numbers::pi / 4;
    // std::round rounds halves away from zero.
    const double angle = std::round(std::atan2(d.y(), d.x()) / step) * step;
    const double length = std::hypot(d.x(), d.y());
    return origin + QPointF(std::cos(angle) * length, std::sin(angle) * length);
}

QPointF clampToImage(QPointF point, QSizeF imageSize) {
    return QPointF(std::clamp(point.x(), 0.0, imageSize.width()),
                   std::clamp(point.y(), 0.0, imageSize.height()));
}

bool picks(const Annotation& annotation, QPointF point, double tolerance) {
    const double stroke = AnnotationRenderer::strokeWidth(annotation.size);
    switch (annotation.kind) {
    case AnnotationKind::arrow:
    case AnnotationKind::line:
        // Thick strokes widen the target beyond the tolerance: with a stroke of 6 and a tolerance
        // of 4, a click up to 9 points away still picks the line.
        return AnnotationRenderer::distance(point, annotation.start, annotation.end) <=
               std::max(tolerance, 1.5 * stroke);
    case AnnotationKind::rectangle:
    case AnnotationKind::ellipse: {
        const QRectF box = annotation.rect();
        const QRectF outer = geometry::grown(box, tolerance);
        if (!outer.contains(point))
            return false;
        if (annotation.filled)
            return true;
        // The negative amount shrinks the box by stroke plus tolerance, leaving the part where a
        // click passes through. If nothing is left, the box is too small to have a usable inside
        // and the whole of it picks.
        const QRectF hollow = geometry::grown(box, -(stroke + tolerance));
        if (hollow.width() <= 0 || hollow.height() <= 0)
            return true;
        return !hollow.contains(point);
    }
    case AnnotationKind::text:
    case AnnotationKind::highlight:
    case AnnotationKind::redact:
    case AnnotationKind::counter:
        break;
    }
    return geometry::grown(AnnotationRenderer::bounds(annotation), tolerance).contains(point);
}

std::optional<Annotation> topAnnotation(const QList<Annotation>& annotations, QPointF point,
                                        double tolerance) {
    // Walked from the back because later annotations lie above earlier ones. The result is a copy,
    // so changing it does not alter the list.
    for (auto it = annotations.crbegin(); it != annotations.crend(); ++it) {
        if (picks(*it, point, tolerance))
            return *it;
    }
    return std::nullopt;
}

} // namespace orbel::vistrel::canvas
