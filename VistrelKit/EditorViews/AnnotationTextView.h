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

    // The caret's colour and the font (the annotation's family and weight).
    void setLook(const QColor& caret, const QFont& font);
    // The font's size in pixels, fractions honoured: the annotation's at the canvas's
    // magnification, so the caret stays on the drawn characters however long the line.
    void setPixelSize(double pixels);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_caret;
};

} // namespace orbel::vistrel
