/*
 * Paints a share as a filled capsule over a faint one, repainting only when set() brings a new
 * fraction or colour.
 */
#include "UsageBar.h"

#include "OrbelCore/Theme.h"

#include <QPainter>

#include <algorithm>

namespace orbel::halvex {

UsageBar::UsageBar(double fraction, const QColor& color, QWidget* parent)
    : QWidget(parent), m_fraction(fraction), m_color(color) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void UsageBar::set(double fraction, const QColor& color) {
    if (fraction == m_fraction && color == m_color)
        return;
    m_fraction = fraction;
    m_color = color;
    update();
}

void UsageBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = rect();
    painter.setBrush(theme::primary(0.1));
    painter.drawPath(theme::capsule(track));
    // On a 60 wide track, 0.01 gives 0.6 and is raised to 2, and even 0 shows that dot. The min
    // below cuts a fraction above 1 at the track's end.
    const qreal width = std::max(kMinimumFill, track.width() * m_fraction);
    painter.setBrush(m_color);
    painter.drawPath(
        theme::capsule(QRectF(track.topLeft(), QSizeF(std::min(width, track.width()), track.height()))));
}

} // namespace orbel::halvex
