/*
 * Draws a symbol button of fixed size whose colours follow the hover state kept by its base class,
 * which also receives the click action.
 */
#include "HeaderButton.h"

#include "OrbelCore/Theme.h"

#include <QPainter>

namespace orbel {

HeaderButton::HeaderButton(const QString& symbol, const QString& help, std::function<void()> action,
                           QWidget* parent)
    : PlainButton(std::move(action), parent), m_symbol(symbol) {
    setToolTip(help);
    setFixedSize(sizeHint());
    // Painting depends on isHovering(), so each change needs a repaint; qOverload<> picks the
    // update() without arguments.
    connect(this, &PlainButton::hoveringChanged, this, qOverload<>(&QWidget::update));
}

// The ellipse fills the square widget, giving a circle 28 across. paintEvent() fills this same
// shape, so the highlight matches it.
QPainterPath HeaderButton::hitShape() const {
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    return circle;
}

void HeaderButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovering())
        painter.fillPath(hitShape(), theme::primary(0.1));
    theme::paintSymbol(painter, m_symbol, QRectF(rect()).center(), 13,
                       isHovering() ? theme::primary() : theme::secondary());
}

} // namespace orbel
