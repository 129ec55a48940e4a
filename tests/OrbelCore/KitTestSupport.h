#pragma once

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>

namespace orbel::test {

// A left click at `pos` (in `root`'s coordinates), delivered to the widget under that point
// and passed up to its parents the way a real click is.
inline void clickAt(QWidget* root, QPoint pos) {
    QWidget* target = root->childAt(pos);
    if (!target)
        target = root;
    const QPointF local = target->mapFrom(root, pos);
    const QPointF global = root->mapToGlobal(QPointF(pos));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

inline void clickCenter(QWidget* widget) {
    clickAt(widget, widget->rect().center());
}

inline void pointerEnters(QWidget* widget) {
    const QPointF inside = QRectF(widget->rect()).center();
    QEnterEvent enter(inside, inside, widget->mapToGlobal(inside));
    QApplication::sendEvent(widget, &enter);
}

inline void pointerLeaves(QWidget* widget) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

} // namespace orbel::test
