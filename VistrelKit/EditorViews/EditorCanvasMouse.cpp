// The canvas's mouse: which press starts which gesture for each tool, how a drag draws, moves,
// resizes and constrains marks and the crop, and when a gesture is thrown away as too small.
#include "EditorCanvas.h"

#include "VistrelKit/Editor/AnnotationRenderer.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/DocumentGeometry.h"
#include "VistrelKit/Editor/EditorModel.h"

#include <QMouseEvent>

#include <cmath>

namespace orbel::vistrel {
namespace {

// Screen lengths, divided by the magnification where they are used.
constexpr double kPickTolerance = 5;
// In image points this is 4 at magnification 2 and 16 at 0.5, so a handle is equally easy to catch
// at either zoom.
constexpr double kHandleReach = 8;
// Used with the drawing tools only, to decide whether a press drags the selected mark or starts a
// new one beside it.
constexpr double kSelectedTolerance = 4;
constexpr double kCropCornerReach = 12;
// Crops and marks smaller than these vanish on mouse-up, in image points.
constexpr double kMinCrop = 4;
// Both sides must reach this: a box of 40 by 2 is dropped although it is long.
constexpr double kMinBox = 3;
constexpr double kMinLineLength = 4;

// Boxes are judged side by side, lines by their length, so a level arrow with no height at all is
// kept. Text and counters are placed by a click and get no size from a drag, so they pass.
bool isTooSmall(const Annotation& a) {
    switch (a.kind) {
    case AnnotationKind::rectangle:
    case AnnotationKind::ellipse:
    case AnnotationKind::highlight:
    case AnnotationKind::redact:
        return a.rect().width() < kMinBox || a.rect().height() < kMinBox;
    case AnnotationKind::arrow:
    case AnnotationKind::line:
        return std::hypot(a.end.x() - a.start.x(), a.end.y() - a.start.y()) < kMinLineLength;
    case AnnotationKind::text:
    case AnnotationKind::counter:
        break;
    }
    return false;
}

} // namespace

// Undoes the painting transform: first the zoom, then the offset of the image on the canvas. With
// magnification 2 and an offset of (10, 10), the widget point (100, 60) becomes (50, 30) and then
// (40, 20). The result may lie outside the image; callers clamp it where that matters.
QPointF EditorCanvas::imagePoint(QPointF widgetPoint) const {
    return widgetPoint / magnification() - layout().offset();
}

void EditorCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    press(imagePoint(event->position()), 1);
}

// The second press of a double click arrives here instead of as a press.
void EditorCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    // Qt has already delivered the first click as a press and a release of its own, so the tool
    // has acted once before this call.
    press(imagePoint(event->position()), 2);
}

void EditorCanvas::mouseMoveEvent(QMouseEvent* event) {
    // Presses that open a text or clear the selection leave no gesture, and the moves after them
    // must change nothing.
    if (!m_drag || !(event->buttons() & Qt::LeftButton))
        return;
    // Shift is read afresh at each move, so a constraint can be switched on and off during one
    // drag.
    drag(imagePoint(event->position()), event->modifiers().testFlag(Qt::ShiftModifier));
    update();
}

void EditorCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    release(imagePoint(event->position()));
    // Only after release(), which reads the gesture and hands its id on by reference.
    m_drag.reset();
    update();
}

// Typing ends before anything else, since that may remove an empty text and must record its step
// before the new press opens another. The annotations are therefore looked up after it. Clearing
// the gesture lets each tool's handler set one only if its press really starts a drag.
void EditorCanvas::press(QPointF p, int clickCount) {
    endTextEditing();
    setFocus(Qt::MouseFocusReason);
    m_drag.reset();
    const double tolerance = kPickTolerance / magnification();
    const auto& annotations = m_model->item().document().annotations;
    // A double click on a text opens it under any tool, the caret at its end. One that finds no
    // text on top falls through and acts as a further ordinary press of the current tool.
    if (clickCount == 2) {
        if (const auto hit = canvas::topAnnotation(annotations, p, tolerance);
            hit && hit->kind == AnnotationKind::text) {
            m_model->select(hit->id);
            beginTextEditing(hit->id);
            update();
            return;
        }
    }
    switch (m_model->tool()) {
    case EditorTool::select:
        pressWithSelectTool(p);
        break;
    case EditorTool::text:
        pressWithTextTool(p);
        break;
    case EditorTool::counter:
        pressWithCounterTool(p);
        break;
    case EditorTool::crop:
        pressWithCropTool(p);
        break;
    case EditorTool::arrow:
    case EditorTool::line:
    case EditorTool::rectangle:
    case EditorTool::ellipse:
    case EditorTool::highlight:
    case EditorTool::redact:
        pressWithDrawingTool(p);
        break;
    }
    update();
}

// Handles of the selected mark come before any mark's body, even one lying on top.
bool EditorCanvas::pressOnHandle(QPointF p) {
    const auto current = m_model->selected();
    if (!current)
        return false;
    const auto handle = canvas::handleAt(*current, p, kHandleReach / magnification());
    if (!handle)
        return false;
    // The change opened here stays open through the drag and is closed by release(), which makes
    // the whole resize one step.
    m_model->beginChange();
    m_drag = Drag{Drag::Kind::handle, current->id, p, *handle};
    return true;
}

void EditorCanvas::pressWithSelectTool(QPointF p) {
    if (pressOnHandle(p))
        return;
    const auto hit =
        canvas::topAnnotation(m_model->item().document().annotations, p, kPickTolerance / magnification());
    if (!hit) {
        // Nothing is opened or dragged here, so the coming release finds no gesture and returns
        // early.
        m_model->select(std::nullopt);
        return;
    }
    m_model->select(hit->id);
    m_model->beginChange();
    m_drag = Drag{Drag::Kind::moving, hit->id, p};
}

// A click with the text tool always leaves the user typing: in the text clicked, else in a new
// one, also when it ended the typing of another (the letters that follow must not fall on the
// canvas, where they choose tools and recolour the selection).
void EditorCanvas::pressWithTextTool(QPointF p) {
    const auto hit =
        canvas::topAnnotation(m_model->item().document().annotations, p, kPickTolerance / magnification());
    // Only the topmost mark counts: a text covered by another mark is not opened, and a new text
    // is started over it.
    if (hit && hit->kind == AnnotationKind::text) {
        m_model->select(hit->id);
        beginTextEditing(hit->id, p);
        return;
    }
    // Opened before the text is appended, so that its insertion belongs to the step. No gesture is
    // set, so the mouse release does not close it; it is left to the end of the typing.
    m_model->beginChange();
    const Annotation text = newAnnotation(AnnotationKind::text, p);
    append(text);
    m_model->select(text.id);
    beginTextEditing(text.id);
}

void EditorCanvas::pressWithCounterTool(QPointF p) {
    const auto hit =
        canvas::topAnnotation(m_model->item().document().annotations, p, kPickTolerance / magnification());
    // Both branches below end in a moving gesture, whose release closes this change. A press on a
    // mark of another kind places a new badge over it.
    m_model->beginChange();
    if (hit && hit->kind == AnnotationKind::counter) {
        m_model->select(hit->id);
        m_drag = Drag{Drag::Kind::moving, hit->id, p};
        return;
    }
    // Placing and then dragging the badge is one step.
    const Annotation badge = newAnnotation(AnnotationKind::counter, p);
    append(badge);
    m_model->select(badge.id);
    m_drag = Drag{Drag::Kind::moving, badge.id, p};
}

// Tries the corners first, then the inside, then starts a new crop. Crop gestures touch only the
// model's pending crop and not the annotations, so they open no change and release() closes none
// for them.
void EditorCanvas::pressWithCropTool(QPointF p) {
    const QRectF crop = visibleCrop();
    const double reach = kCropCornerReach / magnification();
    const std::pair<canvas::Handle, QPointF> corners[] = {
        {canvas::Handle::topLeft, crop.topLeft()},
        {canvas::Handle::topRight, crop.topRight()},
        {canvas::Handle::bottomLeft, crop.bottomLeft()},
        {canvas::Handle::bottomRight, crop.bottomRight()},
    };
    for (const auto& [corner, at] : corners) {
        if (std::hypot(p.x() - at.x(), p.y() - at.y()) <= reach) {
            // The visible crop becomes the pending one, because dragCrop() resizes and moves only
            // a pending crop.
            m_model->setPendingCrop(crop);
            m_drag = Drag{Drag::Kind::cropHandle, {}, p, corner};
            return;
        }
    }
    const QRectF bounds = layout().imageBounds;
    // A crop that fills the image has no room to move, so a press inside it draws a new crop
    // instead.
    if (crop.contains(p) && !geometry::exactlyEqual(crop, bounds)) {
        m_model->setPendingCrop(crop);
        m_drag = Drag{Drag::Kind::cropMove, {}, p};
        return;
    }
    // A press in the padding starts the crop at the image's edge: left of the image at (-15, 40)
    // it begins at (0, 40).
    const QPointF origin = canvas::clampToImage(p, bounds.size());
    // The empty rectangle replaces any earlier pending crop, and a click without a drag leaves it
    // below kMinCrop for release() to discard.
    m_model->setPendingCrop(QRectF(origin, QSizeF(0, 0)));
    m_drag = Drag{Drag::Kind::cropNew, {}, origin};
}

// The selected mark's handles win, then its body, and only then is a new mark begun. Other marks
// under the pointer are ignored here, so one can draw on top of them.
void EditorCanvas::pressWithDrawingTool(QPointF p) {
    if (pressOnHandle(p))
        return;
    if (const auto current = m_model->selected()) {
        if (AnnotationRenderer::hitTest(*current, p, kSelectedTolerance / magnification())) {
            m_model->beginChange();
            m_drag = Drag{Drag::Kind::moving, current->id, p};
            return;
        }
    }
    m_model->beginChange();
    // The kind is dereferenced unchecked: press() routes only the tools that draw a mark to this
    // method.
    const Annotation mark = newAnnotation(*annotationKind(m_model->tool()), p);
    append(mark);
    m_model->setSelectedID(mark.id);
    m_drag = Drag{Drag::Kind::creating, mark.id, p};
}

// The mark starts with both ends on the press point, so it has no extent until a drag moves its
// end. Its look comes from the model's current settings, with the exceptions made per kind below.
Annotation EditorCanvas::newAnnotation(AnnotationKind kind, QPointF p) const {
    const EditorModel& m = *m_model;
    Annotation a;
    a.kind = kind;
    a.start = p;
    a.end = p;
    a.color = m.color();
    a.size = m.size();
    a.filled = false;
    a.redactStyle = m.redactStyle();
    switch (kind) {
    case AnnotationKind::rectangle:
    case AnnotationKind::ellipse:
        a.filled = m.filled();
        break;
    case AnnotationKind::highlight:
        a.color = m.highlightColor();
        break;
    case AnnotationKind::redact:
        // The chosen colour does not apply to redactions.
        a.color = RGBA::black;
        break;
    case AnnotationKind::counter:
        a.redactStyle = RedactStyle::pixelate;
        a.number = m.item().document().nextCounterNumber();
        break;
    case AnnotationKind::text: {
        a.filled = m.filled();
        a.redactStyle = RedactStyle::pixelate;
        // The first line is centred on the click and starts just left of it.
        const double lineHeight = AnnotationRenderer::textSize(a, QStringLiteral("Ag")).height();
        // With a line height of 20, a click at (100, 50) puts the start at (98, 40). The size must
        // be set before the measuring above.
        a.start = QPointF(p.x() - 2, p.y() - lineHeight / 2);
        break;
    }
    case AnnotationKind::arrow:
    case AnnotationKind::line:
        break;
    }
    return a;
}

// Adds no undo step of its own; callers have opened a change with beginChange() first.
void EditorCanvas::append(const Annotation& annotation) {
    m_model->item().updateDocument([&](EditDocument& d) { d.annotations.append(annotation); });
}

void EditorCanvas::removeLive(const QUuid& id) {
    m_model->item().updateDocument(
        [&](EditDocument& d) { d.annotations.removeIf([&](const Annotation& a) { return a.id == id; }); });
}

// Needs a gesture in progress; mouseMoveEvent() checks for one.
void EditorCanvas::drag(QPointF p, bool shift) {
    Drag& gesture = *m_drag;
    switch (gesture.kind) {
    case Drag::Kind::creating: {
        const auto mark = annotation(gesture.id);
        const auto kind = mark ? std::optional(mark->kind) : std::nullopt;
        // While creating, the gesture's point stays at the origin, which is also the anchor of the
        // constraint.
        const QPointF end = shift ? canvas::constrained(p, gesture.point, kind) : p;
        m_model->updateAnnotation(gesture.id, [&](Annotation& a) { a.end = end; });
        break;
    }
    case Drag::Kind::moving: {
        // The shift since the last move, applied to both ends so the size is kept: from (10, 10)
        // to (13, 12) moves the mark by (3, 2).
        const QPointF d = p - gesture.point;
        m_model->updateAnnotation(gesture.id, [&](Annotation& a) {
            a.start += d;
            a.end += d;
        });
        // Without this each move would add the whole distance from the press again.
        gesture.point = p;
        break;
    }
    case Drag::Kind::handle:
        m_model->updateAnnotation(gesture.id, [&](Annotation& a) {
            // The ends of a line jump to the pointer itself, and Shift constrains them about the
            // opposite end. The box handles below ignore Shift.
            switch (gesture.handle) {
            case canvas::Handle::start:
                a.start = shift ? canvas::constrained(p, a.end, a.kind) : p;
                break;
            case canvas::Handle::end:
                a.end = shift ? canvas::constrained(p, a.start, a.kind) : p;
                break;
            default: {
                const QRectF r = canvas::resized(a.rect(), gesture.handle, p);
                // Both ends are rewritten, so start holds the top left and end the bottom right,
                // whichever way the mark was first drawn.
                a.start = r.topLeft();
                a.end = r.bottomRight();
                break;
            }
            }
        });
        break;
    case Drag::Kind::cropNew:
    case Drag::Kind::cropHandle:
    case Drag::Kind::cropMove:
        dragCrop(p, shift);
        break;
    }
}

void EditorCanvas::dragCrop(QPointF p, bool shift) {
    Drag& gesture = *m_drag;
    const QRectF bounds = layout().imageBounds;
    const auto& pending = m_model->pendingCrop();
    switch (gesture.kind) {
    case Drag::Kind::cropNew: {
        // Squared first, then clamped: a square that runs into the edge stops being square.
        const QPointF q = canvas::clampToImage(shift ? canvas::squared(p, gesture.point) : p, bounds.size());
        m_model->setPendingCrop(geometry::spannedRect(gesture.point, q));
        break;
    }
    case Drag::Kind::cropHandle:
        if (pending) {
            const QPointF q = canvas::clampToImage(p, bounds.size());
            m_model->setPendingCrop(canvas::resized(*pending, gesture.handle, q).intersected(bounds));
        }
        break;
    case Drag::Kind::cropMove:
        if (pending) {
            const QPointF d = p - gesture.point;
            QRectF moved = *pending;
            // Keeps the whole crop inside the image without changing its size. In an image 200
            // wide, a crop 80 wide at 100 that is dragged by 50 would reach 150 and stops at 120.
            moved.moveLeft(std::min(std::max(0.0, moved.x() + d.x()), bounds.width() - moved.width()));
            moved.moveTop(std::min(std::max(0.0, moved.y() + d.y()), bounds.height() - moved.height()));
            m_model->setPendingCrop(moved);
        }
        // Advances even while the crop is held at an edge, so it follows at once when the pointer
        // turns back.
        gesture.point = p;
        break;
    default:
        break;
    }
}

void EditorCanvas::release(QPointF p) {
    if (!m_drag)
        return;
    switch (m_drag->kind) {
    case Drag::Kind::cropNew:
    case Drag::Kind::cropHandle:
    case Drag::Kind::cropMove:
        // A click without a drag leaves no crop.
        if (const auto& pending = m_model->pendingCrop();
            pending && (pending->width() < kMinCrop || pending->height() < kMinCrop))
            m_model->setPendingCrop(std::nullopt);
        // A crop that is large enough stays pending; applying it is a separate action, such as the
        // return key.
        break;
    case Drag::Kind::creating:
        finishCreating(m_drag->id, p);
        break;
    case Drag::Kind::moving:
    case Drag::Kind::handle:
        m_model->endChange();
        break;
    }
}

// A click without a drag with a drawing tool selects what it clicked instead of leaving a dot.
void EditorCanvas::finishCreating(const QUuid& id, QPointF p) {
    if (const auto mark = annotation(id); mark && isTooSmall(*mark)) {
        // Removed before the hit test, which could otherwise find the tiny mark itself.
        removeLive(id);
        const auto hit = canvas::topAnnotation(m_model->item().document().annotations, p,
                                               kPickTolerance / magnification());
        m_model->select(hit ? std::optional(hit->id) : std::nullopt);
    }
    // Reached for kept and discarded marks alike, since the press opened the change in both cases.
    m_model->endChange();
}

} // namespace orbel::vistrel
