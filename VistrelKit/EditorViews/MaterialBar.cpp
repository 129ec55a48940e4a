/*
 * Paints a rounded, nearly opaque bar with an optional hairline and shadow, and the thin line that
 * separates groups within a bar. The Look given at construction is copied and decides everything
 * but the light or dark fill, which is worked out at each paint.
 */
#include "MaterialBar.h"

#include "OrbelCore/Theme.h"

#include <QGraphicsDropShadowEffect>
#include <QPen>
#include <QtMath>

namespace orbel::vistrel {

namespace {

constexpr qreal kMaterialOpacity = 0.94;
constexpr qreal kBarShadowRadius = 6;
constexpr qreal kBarShadowOffset = 2;
constexpr qreal kBarShadowOpacity = 0.15;

QColor materialColor(bool dark) {
    QColor color = dark ? QColor(38, 38, 40) : QColor(244, 244, 246);
    color.setAlphaF(kMaterialOpacity);
    return color;
}

} // namespace

MaterialBar::MaterialBar(const Look& look, QWidget* parent) : QWidget(parent), m_look(look) {
    // Leaves the corners outside the rounded shape see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    if (look.shadow) {
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(2 * kBarShadowRadius);
        shadow->setOffset(0, kBarShadowOffset);
        shadow->setColor(QColor::fromRgbF(0, 0, 0, kBarShadowOpacity));
        setGraphicsEffect(shadow);
    }
}

// The look can force dark but not light: with dark unset, the bar follows the current appearance.
bool MaterialBar::isDark() const {
    return m_look.dark || theme::isDarkAppearance();
}

void MaterialBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painter.fillPath(theme::roundedRect(bounds, m_look.cornerRadius), materialColor(isDark()));
    // This tests whether an opacity was given, not whether it is above zero.
    if (m_look.borderOpacity) {
        painter.setPen(QPen(theme::white(*m_look.borderOpacity), 1));
        painter.setBrush(Qt::NoBrush);
        // A pen 1 wide straddles its path, so an inset of 0.5 keeps the line inside the bar. The
        // radius shrinks as well, from 12 to 11.5 for instance, to stay parallel to the edge.
        painter.drawPath(
            theme::roundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), m_look.cornerRadius - 0.5));
    }
}

BarSeparator::BarSeparator(qreal height, const QColor& color, QWidget* parent)
    : QWidget(parent), m_height(height), m_color(color) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize BarSeparator::sizeHint() const {
    return QSize(1, qCeil(m_height));
}

void BarSeparator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
}

} // namespace orbel::vistrel
