#include "AnnotationTextView.h"

#include <QKeyEvent>
#include <QPalette>
#include <QTextCharFormat>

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
}

void AnnotationTextView::setLook(const QColor& caret, const QFont& font) {
    setFont(font);
    document()->setDefaultFont(font);
    QPalette colors = palette();
    // The caret is drawn in the text colour; the characters themselves are made transparent below.
    colors.setColor(QPalette::Text, caret);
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
