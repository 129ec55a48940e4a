#include "AnnotationTextView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QTextCharFormat>

#include <algorithm>

namespace orbel::vistrel {

AnnotationTextView::AnnotationTextView(QWidget* parent) : QPlainTextEdit(parent) {
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContentsMargins(0, 0, 0, 0);
    setViewportMargins(0, 0, 0, 0);
    document()->setDocumentMargin(0);
    // Advances as the drawn text has them, unrounded.
    document()->setUseDesignMetrics(true);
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
    QFont sized = font();
    // Pixel sizes are whole numbers; point sizes are not.
    sized.setPointSizeF(std::max(0.1, pixels) * 72.0 / logicalDpiY());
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
