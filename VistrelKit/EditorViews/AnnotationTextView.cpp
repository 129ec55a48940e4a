#include "AnnotationTextView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QTextCharFormat>

#include <algorithm>
#include <cmath>

namespace orbel::vistrel {

AnnotationTextView::AnnotationTextView(QWidget* parent) : QPlainTextEdit(parent) {
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContentsMargins(0, 0, 0, 0);
    setViewportMargins(0, 0, 0, 0);
    document()->setDocumentMargin(0);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setBackgroundVisible(false);
    setTabChangesFocus(false);
    // The text's own caret takes the colour of whatever was painted last; ours is drawn below.
    setCursorWidth(0);
}

void AnnotationTextView::setLook(const QColor& caret, const QFont& font) {
    m_caret = caret;
    setFont(font);
    document()->setDefaultFont(font);
    QPalette colors = palette();
    colors.setColor(QPalette::Text, Qt::transparent);
    colors.setColor(QPalette::Base, Qt::transparent);
    QColor selection = colors.color(QPalette::Highlight);
    selection.setAlphaF(0.4f);
    colors.setColor(QPalette::Highlight, selection);
    colors.setColor(QPalette::HighlightedText, Qt::transparent);
    setPalette(colors);
    viewport()->setPalette(colors);

    QTextCharFormat invisible;
    invisible.setForeground(Qt::transparent);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(invisible);
    mergeCurrentCharFormat(invisible);
}

void AnnotationTextView::setPixelSize(double pixels) {
    // Fonts come in whole pixels; the drawn text does not. The nearest whole size, its advances
    // stretched by the fraction left over, lays the characters where the drawing has them.
    const int whole = std::max(1, static_cast<int>(std::lround(pixels)));
    QFont sized = font();
    sized.setPixelSize(whole);
    sized.setLetterSpacing(QFont::PercentageSpacing, 100.0 * std::max(pixels, 0.1) / whole);
    if (sized == font())
        return;
    setFont(sized);
    document()->setDefaultFont(sized);
}

void AnnotationTextView::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    if (textCursor().hasSelection())
        return;
    QPainter painter(viewport());
    const QRect caret = cursorRect();
    painter.fillRect(QRect(caret.left(), caret.top(), 2, caret.height()), m_caret);
}

void AnnotationTextView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (onFinish)
            onFinish();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace orbel::vistrel
