/*
 * Turns QAbstractButton clicks into a stored action and tracks hovering for subclasses to draw.
 * m_interactive gates the hit test, the mouse events and the action, and every hover change passes
 * through setHovering.
 */
#include "PlainButton.h"

#include <QMouseEvent>

namespace orbel {

PlainButton::PlainButton(std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), m_action(std::move(action)) {
    // Panel and settings buttons take no keyboard focus of their own, as on the menu bar.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Checked here as well because click() called from code bypasses the mouse handlers and
        // hitButton.
        if (m_interactive && m_action)
            m_action();
    });
}

void PlainButton::setInteractive(bool interactive) {
    if (m_interactive == interactive)
        return;
    m_interactive = interactive;
    // Under a resting pointer no new enter event arrives, so hovering is set from the pointer's
    // present position.
    if (!interactive)
        setHovering(false);
    else if (underMouse())
        setHovering(true);
}

QPainterPath PlainButton::hitShape() const {
    QPainterPath path;
    path.addRect(QRectF(rect()));
    return path;
}

bool PlainButton::hitButton(const QPoint& pos) const {
    return m_interactive && hitShape().contains(QPointF(pos));
}

void PlainButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    if (m_interactive)
        setHovering(true);
}

void PlainButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    setHovering(false);
}

void PlainButton::hideEvent(QHideEvent* event) {
    QAbstractButton::hideEvent(event);
    // A view that leaves the screen starts unhovered when it comes back.
    setHovering(false);
}

void PlainButton::mousePressEvent(QMouseEvent* event) {
    if (!m_interactive) {
        // An ignored mouse event passes on to the parent widget, as if the button were not there.
        event->ignore();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void PlainButton::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_interactive) {
        event->ignore();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void PlainButton::setHovering(bool hovering) {
    // Leave and hide may both clear the flag; this guard keeps the signal to real changes.
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    update();
    emit hoveringChanged(hovering);
}

} // namespace orbel
