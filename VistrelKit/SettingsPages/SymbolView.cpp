/*
 * Paints a symbol centred in a fixed square, asking the colour function again at each paint;
 * changing the symbol keeps the size.
 */
#include "SymbolView.h"

#include <QPainter>

#include <cmath>

namespace orbel::vistrel {

SymbolView::SymbolView(const QString& symbol, qreal size, std::function<QColor()> color, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_size(size), m_color(std::move(color)) {
    setFixedSize(sizeHint());
}

void SymbolView::setSymbol(const QString& symbol, std::function<QColor()> color) {
    m_symbol = symbol;
    m_color = std::move(color);
    update();
}

QSize SymbolView::sizeHint() const {
    // Rounded up so that a fractional size is not cut off: 12.5 gives a side of 13.
    const int side = int(std::ceil(m_size));
    return {side, side};
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    theme::paintSymbol(painter, m_symbol, QRectF(rect()).center(), m_size, m_color());
}

} // namespace orbel::vistrel
