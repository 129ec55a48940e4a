/*
 * Draws a symbol button in layers: an optional dark disc, a translucent white disc while hovered,
 * and the white glyph on top. PlainButton supplies the click action and the hover state, and its
 * hoveringChanged signal triggers the repaint.
 */
#include "CardButton.h"

#include "OrbelCore/SymbolIcons.h"

#include <QPainter>

namespace orbel::vistrel {

namespace {
constexpr int kCardSymbolSize = 12;
constexpr double kCardHoverAlpha = 0.22;
constexpr double kCardDiscAlpha = 0.6;
} // namespace

CardButton::CardButton(QString symbol, const QString& help, std::function<void()> action, QWidget* parent)
    : PlainButton(std::move(action), parent), m_symbol(std::move(symbol)) {
    setFixedSize(kWidth, kHeight);
    setToolTip(help);
    setAccessibleName(help);
    connect(this, &PlainButton::hoveringChanged, this, [this] { update(); });
}

void CardButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The disc takes the shorter side and is centred on the other: at 26 by 24 the diameter is 24
    // and the disc starts at x 1, y 0.
    const double diameter = std::min(width(), height());
    const QRectF disc(QPointF((width() - diameter) / 2, (height() - diameter) / 2),
                      QSizeF(diameter, diameter));
    painter.setPen(Qt::NoPen);
    if (m_darkDisc) {
        painter.setBrush(QColor::fromRgbF(0, 0, 0, kCardDiscAlpha));
        painter.drawEllipse(disc);
    }
    if (isHovering()) {
        painter.setBrush(QColor::fromRgbF(1, 1, 1, kCardHoverAlpha));
        painter.drawEllipse(disc);
    }
    const QPixmap glyph = SymbolIcons::pixmap(m_symbol, kCardSymbolSize, Qt::white, devicePixelRatioF());
    // At 26 by 24 the 12-point glyph lands at (7, 6).
    painter.drawPixmap(QPointF((width() - kCardSymbolSize) / 2.0, (height() - kCardSymbolSize) / 2.0), glyph);
}

} // namespace orbel::vistrel
