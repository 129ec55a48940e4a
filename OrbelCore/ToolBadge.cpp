/*
 * Paints a white symbol on a gradient rounded square, either as a fixed-size widget or straight
 * into another view's painter. The widget's paint event hands its stored symbol, tint and side to
 * the same static routine, so both uses look alike.
 */
#include "ToolBadge.h"

#include <QPainter>
#include <QtMath>

namespace orbel {

ToolBadge::ToolBadge(const QString& symbol, const Tint& tint, qreal size, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_tint(tint), m_size(size) {
    setFixedSize(sizeHint());
}

void ToolBadge::setSymbol(const QString& symbol) {
    if (m_symbol == symbol)
        return;
    m_symbol = symbol;
    update();
}

void ToolBadge::setTint(const Tint& tint) {
    m_tint = tint;
    update();
}

QSize ToolBadge::sizeHint() const {
    // Rounded up so that a fractional side still fits: 22.5 gives a widget 23 wide.
    const int side = qCeil(m_size);
    return QSize(side, side);
}

void ToolBadge::paint(QPainter& painter, const QRectF& rect, const QString& symbol, const Tint& tint) {
    // A rect that is not square gets the largest centred square: 40 by 30 gives side 30, inset 5
    // from the left.
    const qreal size = std::min(rect.width(), rect.height());
    const QRectF square(rect.center().x() - size / 2, rect.center().y() - size / 2, size, size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(theme::roundedRect(square, cornerRadius(size)), theme::tintGradient(tint, square));
    theme::paintSymbol(painter, symbol, square.center(), symbolSize(size), theme::white());
    painter.restore();
}

void ToolBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(0, 0, m_size, m_size), m_symbol, m_tint);
}

} // namespace orbel
