/*
 * Paints a tool's badge in its tint while on, and in a translucent grey while off. setOn() changes
 * the state and asks for a repaint, and paintEvent() derives colour and opacity from it each time.
 */
#include "ToolStateBadge.h"

#include "OrbelCore/Theme.h"
#include "OrbelCore/ToolBadge.h"

#include <QPainter>
#include <QtMath>

namespace orbel {

ToolStateBadge::ToolStateBadge(const ToolInfo& info, qreal size, bool on, QWidget* parent)
    : QWidget(parent), m_symbol(info.symbol), m_tint(info.tint), m_size(size), m_on(on) {
    setFixedSize(sizeHint());
}

void ToolStateBadge::setOn(bool on) {
    if (m_on == on)
        return;
    m_on = on;
    update();
}

QColor ToolStateBadge::fillColor() const {
    const QColor tint = theme::color(m_tint);
    if (m_on)
        return tint;
    // No saturation left: the grey of the tint's own lightness.
    const int grey = qGray(tint.rgb());
    return QColor(grey, grey, grey);
}

QSize ToolStateBadge::sizeHint() const {
    // Rounded up so that a fractional badge is not cut off: 34.5 gets a 35-pixel widget.
    const int side = qCeil(m_size);
    return QSize(side, side);
}

void ToolStateBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(opacity());
    ToolBadge::paint(painter, QRectF(0, 0, m_size, m_size), m_symbol,
                     m_on ? Tint(m_tint) : Tint(fillColor()));
}

} // namespace orbel
