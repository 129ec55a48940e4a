#pragma once

#include "CanvasGeometry.h"
#include "RedactedLayer.h"

#include "OrbelCore/MenuAction.h"
#include "VistrelKit/Editor/RedactionCache.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

class QScrollArea;

namespace orbel::platform {
struct KeyEvent;
}

namespace orbel::vistrel {

class AnnotationTextView;
class EditorModel;

// The surface a capture is edited on, in the editor window (inside a scroll area that zooms it)
// and in place over a fresh selection (at 100 %). It shows the capture as it will be exported
// (the crop in its share frame, the annotations drawn by the one annotation renderer), then the
// editing aids that never reach an export: the selection with its handles, the marks of suggested
// redactions and, with the crop tool, the crop overlay. It turns the mouse and keys into edits of
// the model and types text annotations in place.
//
// All state is the model's; the canvas keeps only the gesture in progress and the text being
// typed. Lengths meant for the screen (lines, handles, tolerances) are divided by the
// magnification so they keep their size at every zoom.
class EditorCanvas : public QWidget, public MenuActionResponder {
    Q_OBJECT
public:
    static constexpr double kMinMagnification = 0.05;
    static constexpr double kMaxMagnification = 12;

    // Registers itself as the model's canvas and ends typing whenever the model's tool changes.
    explicit EditorCanvas(std::shared_ptr<EditorModel> model, QWidget* parent = nullptr);
    ~EditorCanvas() override;

    EditorModel& model() const { return *m_model; }

    // Whether the crop tool may be chosen from the keyboard; off in place.
    bool allowsCrop() const { return m_allowsCrop; }
    void setAllowsCrop(bool allows) { m_allowsCrop = allows; }

    // The scroll area that shows the canvas; none in place, where the magnification stays 1.
    void setScrollArea(QScrollArea* area);
    QScrollArea* scrollArea() const { return m_scrollArea; }
    double magnification() const;
    // Clamped to kMinMagnification ... kMaxMagnification; only with a scroll area.
    void setMagnification(double magnification);
    bool didInitialFit() const { return m_didInitialFit; }

    canvas::Layout layout() const;
    QRectF contentRect() const { return layout().contentRect; }
    double padding() const { return layout().padding; }
    QRectF visibleCrop() const;
    // "2000 × 1000": the pixel size the crop tool's crop exports at, before the frame and any
    // size limit.
    QString cropSizeLabel() const;

    // Fits the canvas into the scroll area with 24 points to spare on each side, never above 100 %.
    void zoomToFit();
    // Sizes the widget to the canvas (fitting again once fitted), places the text editor, redraws.
    void resizeToContent();

    // In-place typing.
    const std::optional<QUuid>& editingID() const { return m_editingID; }
    AnnotationTextView* textView() const { return m_textView; }
    const RedactedLayer& redactedLayer() const { return m_layer; }
    // Opens the text for typing, the caret where `click` (image points) lies in it, or at its end.
    void beginTextEditing(const QUuid& id, const std::optional<QPointF>& click = std::nullopt);
    // Removes a text left empty (without an undo step) and records the typing as one step.
    void endTextEditing();
    void repositionTextView();

    // Responder actions.
    void undo();
    void redo();
    void deleteSelection();
    // Chooses the selection tool; the model has one selection, so nothing more is selected.
    void selectAll();

    bool canPerform(MenuAction action) const override;
    void perform(MenuAction action) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // The mouse gesture in progress.
    struct Drag {
        enum class Kind { creating, moving, handle, cropNew, cropHandle, cropMove };
        Kind kind;
        QUuid id;
        // The origin of a new mark or crop; the pointer's last place while moving.
        QPointF point;
        canvas::Handle handle = canvas::Handle::start;
    };

    // Mouse.
    QPointF imagePoint(QPointF widgetPoint) const;
    void press(QPointF p, int clickCount);
    bool pressOnHandle(QPointF p);
    void pressWithSelectTool(QPointF p);
    void pressWithTextTool(QPointF p);
    void pressWithCounterTool(QPointF p);
    void pressWithCropTool(QPointF p);
    void pressWithDrawingTool(QPointF p);
    void drag(QPointF p, bool shift);
    void dragCrop(QPointF p, bool shift);
    void release(QPointF p);
    void finishCreating(const QUuid& id, QPointF p);
    Annotation newAnnotation(AnnotationKind kind, QPointF p) const;
    // Live changes of the document, recorded by the gesture's step.
    void append(const Annotation& annotation);
    void removeLive(const QUuid& id);
    std::optional<Annotation> annotation(const QUuid& id) const;

    // In-place typing: where the typed text lies on the canvas (its first character's corner,
    // canvas points), the field's corner on the canvas, the drawn caret in the field's
    // coordinates, and the text the canvas clips away painted into the field.
    QPointF typedTextOrigin(const Annotation& text) const;
    QPoint textViewCorner() const;
    QRectF typedCaret(int line, int column) const;
    void paintTypedOverflow(QPainter& painter) const;

    // Keys.
    bool handleKey(const platform::KeyEvent& key);
    void nudge(double dx, double dy);

    // Drawing.
    void drawCanvas(QPainter& painter);
    void drawBackdrop(QPainter& painter, const canvas::Layout& layout);
    void drawSuggestionMarks(QPainter& painter);
    void drawCropOverlay(QPainter& painter, const canvas::Layout& layout);
    void drawCropLabel(QPainter& painter, const QRectF& crop);
    void drawSelection(QPainter& painter, const canvas::Layout& layout);
    static void drawCheckerboard(QPainter& painter, const QRectF& rect);

    void onToolChanged();

    std::shared_ptr<EditorModel> m_model;
    QPointer<QScrollArea> m_scrollArea;
    double m_magnification = 1;
    RedactionCache m_cache;
    RedactedLayer m_layer;
    std::optional<Drag> m_drag;
    QPointer<AnnotationTextView> m_textView;
    std::optional<QUuid> m_editingID;
    bool m_didInitialFit = false;
    bool m_allowsCrop = true;
    // A fit is waiting for the next turn of the event loop.
    bool m_fitPending = false;
    // A key is on its way from the canvas to the field being typed in.
    bool m_forwardingKey = false;
};

} // namespace orbel::vistrel
