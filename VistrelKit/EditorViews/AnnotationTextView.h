#pragma once

#include <QPlainTextEdit>

#include <functional>

namespace orbel::vistrel {

// The editor a text annotation is typed in, laid over the annotation on the canvas. It shows only
// the caret and the selection: the characters are the annotation itself, drawn by the canvas, so
// that what is typed looks exactly as it will be exported. Lines never wrap.
class AnnotationTextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit AnnotationTextView(QWidget* parent = nullptr);

    // Run for Escape, which ends the typing.
    std::function<void()> onFinish;
    // Where the drawn text has the caret before character `column` of line `line`, in the view's
    // coordinates. The field's own layout uses whole-pixel fonts and drifts from the drawing;
    // without this the field's own caret is shown.
    std::function<QRectF(int line, int column)> caretAt;
    // Paints, in the view's coordinates, the part of the text the canvas does not show (past the
    // image's edge), under the caret and the selection.
    std::function<void(QPainter&)> paintText;

    // The caret's colour and the font (the annotation's family and weight).
    void setLook(const QColor& caret, const QFont& font);
    // The font's size in pixels, fractions honoured: the annotation's at the canvas's
    // magnification, so the field's own layout stays close to the drawn characters.
    void setPixelSize(double pixels);
    // The caret as it is painted, in the view's coordinates.
    QRect caretRect() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF caretBefore(const QTextCursor& cursor) const;
    void paintSelection(QPainter& painter, const QTextCursor& cursor) const;

    QColor m_caret;
    QColor m_selection;
};

} // namespace orbel::vistrel
