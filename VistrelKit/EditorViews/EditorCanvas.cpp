/*
 * Sizes and zooms the widget that shows the editor's document, and runs in-place typing on it.
 * Changes in the model arrive as signals and end in resizeToContent(), which matches the widget to
 * the layout and moves the text field along. Geometry starts in canvas units and is multiplied by
 * the magnification at the last step. Typing runs from beginTextEditing() to endTextEditing(): the
 * keystrokes go into the model's annotation, and the field is kept exactly over the drawn text.
 * Undo, redo and a change of tool end typing first.
 */
#include "EditorCanvas.h"

#include "AnnotationTextView.h"

#include "VistrelKit/Editor/AnnotationRenderer.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/EditorModel.h"
#include "VistrelKit/Editor/TextBlock.h"

#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace orbel::vistrel {
namespace {

// Room left around a fitted canvas on each side, in screen points.
constexpr double kFitMargin = 24;
// The caret may sit after the last character.
constexpr double kCaretRoom = 4;

// Rounds up so that a fractional edge is not cut off: a width of 100.2 at 1.5 is 150.3 and becomes
// 151.
QSize widgetSize(QSizeF canvasSize, double magnification) {
    return QSize(static_cast<int>(std::ceil(canvasSize.width() * magnification)),
                 static_cast<int>(std::ceil(canvasSize.height() * magnification)));
}

} // namespace

EditorCanvas::EditorCanvas(std::shared_ptr<EditorModel> model, QWidget* parent)
    : QWidget(parent), m_model(std::move(model)) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    m_model->setCanvas(this);
    // The model is shared and can outlive the canvas, so its callback holds a guarded pointer that
    // turns null with the widget.
    QPointer<EditorCanvas> self(this);
    m_model->onToolChange = [self](EditorTool) {
        if (self)
            self->onToolChanged();
    };
    // No scroll area is set yet, so the magnification is 1 here.
    resize(widgetSize(layout().canvasSize(), 1));
    // Whatever changes the document, the selection or the crop may change the size and the picture.
    const auto refresh = [this] { resizeToContent(); };
    connect(m_model.get(), &EditorModel::layoutRevisionChanged, this, refresh);
    connect(m_model.get(), &EditorModel::selectedIDChanged, this, refresh);
    connect(m_model.get(), &EditorModel::pendingCropChanged, this, refresh);
    connect(&m_model->item(), &CaptureItem::revisionChanged, this, refresh);
}

EditorCanvas::~EditorCanvas() {
    // Withdraws only this canvas's own registration. If another canvas has taken over the model,
    // its pointer and callback stay.
    if (m_model->canvas() == this) {
        m_model->setCanvas(nullptr);
        m_model->onToolChange = nullptr;
    }
}

void EditorCanvas::setScrollArea(QScrollArea* area) {
    m_scrollArea = area;
    if (!area)
        m_magnification = 1;
    resizeToContent();
}

double EditorCanvas::magnification() const {
    // Outside a scroll area the canvas is shown at its natural size, and zooming has no effect.
    return m_scrollArea ? m_magnification : 1;
}

void EditorCanvas::setMagnification(double magnification) {
    // NaN has to be turned away here, since clamping would let it through and spoil the size.
    if (!m_scrollArea || !std::isfinite(magnification))
        return;
    const double clamped = std::clamp(magnification, kMinMagnification, kMaxMagnification);
    if (clamped == m_magnification)
        return;
    m_magnification = clamped;
    // Resizes directly and not through resizeToContent(), which may call zoomToFit() and so come
    // back here.
    resize(widgetSize(layout().canvasSize(), m_magnification));
    repositionTextView();
    update();
}

canvas::Layout EditorCanvas::layout() const {
    return canvas::Layout::of(*m_model);
}

QRectF EditorCanvas::visibleCrop() const {
    return canvas::visibleCrop(*m_model);
}

void EditorCanvas::zoomToFit() {
    if (!m_scrollArea)
        return;
    const QSizeF visible = m_scrollArea->viewport()->size();
    const QSizeF size = layout().canvasSize();
    if (size.width() <= 0 || size.height() <= 0 || visible.width() <= 0)
        return;
    // The tighter side decides. A canvas of 2000 × 1000 in a viewport of 1048 × 848 gives 1000 /
    // 2000 = 0.5 and 800 / 1000 = 0.8, so 0.5 is taken. The cap of 1 keeps small pictures from
    // being enlarged, and a viewport smaller than its margins ends at the minimum.
    const double fit = std::min((visible.width() - 2 * kFitMargin) / size.width(),
                                (visible.height() - 2 * kFitMargin) / size.height());
    setMagnification(std::clamp(fit, kMinMagnification, 1.0));
}

void EditorCanvas::resizeToContent() {
    const QSize wanted = widgetSize(layout().canvasSize(), magnification());
    // The comparison uses the current zoom, so a mere change of selection leaves the user's zoom
    // alone. When the content's size really changed, the picture is fitted again, but not before
    // the first fit has been done.
    if (wanted != size()) {
        resize(wanted);
        if (m_didInitialFit)
            zoomToFit();
    }
    repositionTextView();
    update();
}

void EditorCanvas::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    resizeToContent();
    // Several shows before the posted task runs share one fit. The canvas may be gone by then,
    // hence the guarded pointer.
    if (m_fitPending)
        return;
    // The scroll area has its final size only once the window is laid out.
    m_fitPending = true;
    QPointer<EditorCanvas> self(this);
    platform::service<platform::Scheduler>().post([self] {
        if (!self)
            return;
        self->m_fitPending = false;
        self->zoomToFit();
        self->m_didInitialFit = true;
        self->setFocus(Qt::OtherFocusReason);
    });
}

void EditorCanvas::onToolChanged() {
    endTextEditing();
    resizeToContent();
}

// Returns a copy, so edits must go through the model. An id that no longer exists gives nullopt,
// which callers treat as nothing to do.
std::optional<Annotation> EditorCanvas::annotation(const QUuid& id) const {
    for (const Annotation& each : m_model->item().document().annotations) {
        if (each.id == id)
            return each;
    }
    return std::nullopt;
}

// In-place typing.

void EditorCanvas::beginTextEditing(const QUuid& id, const std::optional<QPointF>& click) {
    const auto text = annotation(id);
    if (!text)
        return;
    if (m_editingID)
        endTextEditing();
    m_editingID = id;
    // Opens the change that endTextEditing() closes, so a whole typing session lies between one
    // beginChange() and one endChange().
    m_model->beginChange();

    // In the editor the field lies on the scroll area's view, beside the canvas, so that text typed
    // past the image's edge stays in sight; in place it lies on the canvas.
    auto* view =
        new AnnotationTextView(m_scrollArea ? m_scrollArea->viewport() : static_cast<QWidget*>(this));
    QPointer<EditorCanvas> self(this);
    view->onFinish = [self] {
        if (self)
            self->endTextEditing();
    };
    view->caretAt = [self](int line, int column) { return self ? self->typedCaret(line, column) : QRectF(); };
    view->paintText = [self](QPainter& painter) {
        if (self)
            self->paintTypedOverflow(painter);
    };
    // On a filled annotation a caret in the text's own colour would be hard to see, so it takes
    // the contrasting colour.
    const RGBA caret = text->filled ? AnnotationRenderer::contrastColor(text->color) : text->color;
    view->setLook(caret.toColor(), TextBlock::font(1, QFont::DemiBold));
    // Filled before textChanged is connected, so loading the text does not write it back to the
    // model.
    view->setPlainText(text->text);
    connect(view, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_editingID || !m_textView)
            return;
        const QString typed = m_textView->toPlainText();
        m_model->updateAnnotation(*m_editingID, [&](Annotation& a) { a.text = typed; });
        repositionTextView();
        update();
    });
    // Moving the caret repaints the field only; the drawn caret is the field's own painting.
    connect(view, &QPlainTextEdit::cursorPositionChanged, view->viewport(), qOverload<>(&QWidget::update));
    m_textView = view;
    repositionTextView();
    view->raise();
    view->show();
    view->setFocus(Qt::OtherFocusReason);
    QTextCursor typing = view->textCursor();
    // A click puts the caret at the character under it; without one it goes after the last
    // character.
    typing.setPosition(int(click ? AnnotationRenderer::textPosition(*text, *click) : text->text.size()));
    view->setTextCursor(typing);
    update();
}

void EditorCanvas::repositionTextView() {
    if (!m_editingID || !m_textView)
        return;
    const auto text = annotation(*m_editingID);
    if (!text)
        return;
    const double m = magnification();
    const QSizeF size = AnnotationRenderer::textSize(*text) + QSizeF(kCaretRoom, 0);
    // The font is scaled along with the box, so the field's lines stay on the drawn ones at every
    // zoom.
    m_textView->setPixelSize(AnnotationRenderer::fontSize(text->size) * m);
    // With the origin at (100, 50), a text 96 × 20 plus the caret room of 4, and a magnification
    // of 1.5, the field is 150 × 30 at (150, 75). It is then moved by the canvas's place in the
    // field's parent, which is zero when the canvas is that parent.
    const QRect onCanvas = QRectF(typedTextOrigin(*text) * m, size * m).toAlignedRect();
    m_textView->setGeometry(onCanvas.translated(mapTo(m_textView->parentWidget(), QPoint(0, 0))));
    // The whole text fits; nothing may scroll it away from the drawn one.
    m_textView->horizontalScrollBar()->setValue(0);
    m_textView->verticalScrollBar()->setValue(0);
    m_textView->viewport()->update();
}

// Gives the text's top left corner in canvas units, not yet magnified. A start of (10, 10),
// padding of (4, 2) and offset of (20, 20) make (34, 32).
QPointF EditorCanvas::typedTextOrigin(const Annotation& text) const {
    const QSizeF padding = AnnotationRenderer::textPadding(text);
    return text.start + QPointF(padding.width(), padding.height()) + layout().offset();
}

QPoint EditorCanvas::textViewCorner() const {
    // The field's corner in canvas pixels, whichever parent it has. The field must exist; the
    // callers check that first.
    return mapFrom(m_textView->parentWidget(), m_textView->pos());
}

QRectF EditorCanvas::typedCaret(int line, int column) const {
    const auto text = m_editingID && m_textView ? annotation(*m_editingID) : std::nullopt;
    if (!text)
        return {};
    const double m = magnification();
    const QRectF caret = AnnotationRenderer::textCaret(*text, line, column);
    // The caret is found on the canvas and then made relative to the field, which is what the
    // field paints in.
    return QRectF((typedTextOrigin(*text) + caret.topLeft()) * m - QPointF(textViewCorner()),
                  caret.size() * m);
}

// The canvas clips the annotations to the image; past its edge the field shows the typed text
// itself, drawn by the same renderer at the same place.
void EditorCanvas::paintTypedOverflow(QPainter& painter) const {
    const auto text = m_editingID && m_textView ? annotation(*m_editingID) : std::nullopt;
    if (!text)
        return;
    const double m = magnification();
    const canvas::Layout layout = this->layout();
    const QRect field(textViewCorner(), m_textView->size());
    // The part of the image that the canvas itself can show. With a field from x = 90 to 150 and
    // the image ending at 100, the strip from 100 to 150 is left to draw.
    const QRect image = QRectF(QPointF(layout.padding, layout.padding) * m, layout.contentRect.size() * m)
                            .toAlignedRect()
                            .intersected(rect());
    const QRegion outside = QRegion(field).subtracted(QRegion(image));
    if (outside.isEmpty())
        return;
    // The painter starts in the field's coordinates; this moves it to the canvas's. The clip is in
    // canvas pixels, so it must be set before the scaling.
    painter.translate(-field.topLeft());
    painter.setClipRegion(outside);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(m, m);
    painter.translate(layout.offset());
    AnnotationRenderer::Environment environment;
    environment.shadowScale = devicePixelRatioF() * m;
    AnnotationRenderer::draw({*text}, painter, environment);
}

void EditorCanvas::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Scrolling and centring move the canvas; a field beside it follows.
    repositionTextView();
}

void EditorCanvas::endTextEditing() {
    if (!m_editingID)
        return;
    // The id is kept aside and reset at once, so a nested call, for example while the field is
    // being hidden, returns at the check above.
    const QUuid id = *m_editingID;
    m_editingID.reset();
    // Read before the field is hidden, because hiding takes the focus away from it.
    const bool hadFocus = m_textView && m_textView->hasFocus();
    if (m_textView) {
        m_textView->onFinish = nullptr;
        m_textView->disconnect(this);
        m_textView->hide();
        // Escape ends typing from inside the editor's own key handling.
        m_textView->deleteLater();
        m_textView = nullptr;
    }
    // A text left empty or with blanks alone is removed. This happens before endChange(), so the
    // removal belongs to the same change as the typing.
    if (const auto text = annotation(id); text && text->text.trimmed().isEmpty()) {
        removeLive(id);
        m_model->select(std::nullopt);
    }
    m_model->endChange();
    // Takes the keyboard back if the field had it or nobody has it; a widget the user has moved on
    // to keeps it.
    if (hadFocus || !window()->focusWidget())
        setFocus(Qt::OtherFocusReason);
    update();
}

// Responder actions.

void EditorCanvas::undo() {
    // Typing has an open change, which must be closed before the model steps through its history.
    endTextEditing();
    m_model->undo();
    resizeToContent();
}

void EditorCanvas::redo() {
    endTextEditing();
    m_model->redo();
    resizeToContent();
}

void EditorCanvas::deleteSelection() {
    m_model->deleteSelected();
    update();
}

void EditorCanvas::selectAll() {
    m_model->setTool(EditorTool::select);
}

// Covers the same four actions as perform(). Others are refused here and ignored there; perform()
// does not ask this method first.
bool EditorCanvas::canPerform(MenuAction action) const {
    switch (action) {
    case MenuAction::undo:
        return m_model->canUndo();
    case MenuAction::redo:
        return m_model->canRedo();
    case MenuAction::deleteSelection:
        return m_model->selectedID().has_value();
    case MenuAction::selectAll:
        return true;
    default:
        return false;
    }
}

void EditorCanvas::perform(MenuAction action) {
    switch (action) {
    case MenuAction::undo:
        undo();
        break;
    case MenuAction::redo:
        redo();
        break;
    case MenuAction::deleteSelection:
        deleteSelection();
        break;
    case MenuAction::selectAll:
        selectAll();
        break;
    default:
        break;
    }
}

} // namespace orbel::vistrel
