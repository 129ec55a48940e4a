#include "AnnotationTextView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QTextBlock>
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
    m_selection = colors.color(QPalette::Highlight);
    m_selection.setAlphaF(0.4f);
    // The selection is painted over the drawn text below, not over the field's own layout.
    colors.setColor(QPalette::Highlight, Qt::transparent);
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

QRectF AnnotationTextView::caretBefore(const QTextCursor& cursor) const {
    if (caretAt)
        return caretAt(cursor.blockNumber(), cursor.positionInBlock());
    const QRect own = cursorRect(cursor);
    return QRectF(own.left(), own.top(), 0, own.height());
}

QRect AnnotationTextView::caretRect() const {
    const QRectF caret = caretBefore(textCursor());
    return QRect(static_cast<int>(std::lround(caret.left())), static_cast<int>(std::floor(caret.top())), 2,
                 std::max(1, static_cast<int>(std::ceil(caret.bottom()) - std::floor(caret.top()))));
}

// One band per line of the selection, from the drawn caret at its start to the one at its end.
void AnnotationTextView::paintSelection(QPainter& painter, const QTextCursor& cursor) const {
    QTextCursor from(document());
    from.setPosition(cursor.selectionStart());
    QTextCursor to(document());
    to.setPosition(cursor.selectionEnd());
    for (QTextBlock block = from.block(); block.isValid() && block.blockNumber() <= to.blockNumber();
         block = block.next()) {
        QTextCursor start(block);
        if (block == from.block())
            start = from;
        QTextCursor end(block);
        end.movePosition(QTextCursor::EndOfBlock);
        if (block == to.block())
            end = to;
        const QRectF left = caretBefore(start);
        const QRectF right = caretBefore(end);
        painter.fillRect(QRectF(QPointF(left.left(), left.top()), QPointF(right.left(), left.bottom())),
                         m_selection);
    }
}

void AnnotationTextView::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    QPainter painter(viewport());
    if (paintText) {
        painter.save();
        paintText(painter);
        painter.restore();
    }
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        paintSelection(painter, cursor);
    else
        painter.fillRect(caretRect(), m_caret);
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
