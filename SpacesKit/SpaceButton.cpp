/*
 * Paints one numbered tile and leaves clicks to the base button's action. Number, current state
 * and tint are set in the constructor and not changed afterwards, so the look varies just with the
 * hover state.
 */
#include "SpaceButton.h"

#include <QPainter>
#include <QPainterPath>

namespace orbel::spaces {

namespace {
constexpr double kSpaceButtonRadius = 6;
constexpr double kSpaceButtonHover = 0.13;
constexpr double kSpaceButtonRest = 0.07;
constexpr qreal kNumberSize = 12;
} // namespace

SpaceButton::SpaceButton(int number, bool isCurrent, const Tint& tint, std::function<void()> action,
                         QWidget* parent)
    : PlainButton(std::move(action), parent), m_number(number), m_isCurrent(isCurrent), m_tint(tint) {
    setFixedSize(kWidth, kHeight);
    // Jumping to the Space already shown would change nothing. The choice is made once, so a
    // button must be built anew when another Space becomes current.
    setInteractive(!isCurrent);
    setToolTip(isCurrent ? QString("Área de trabalho atual") : QString("Ir para a área de trabalho %1").arg(number));
    setAccessibleName(QString::number(number));
    // The resting and hovered fills differ, so without this repaint the old shade would stay after
    // the pointer enters or leaves.
    connect(this, &PlainButton::hoveringChanged, this, [this] { update(); });
}

void SpaceButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF area(rect());
    path.addRoundedRect(area, kSpaceButtonRadius, kSpaceButtonRadius);
    if (m_isCurrent)
        painter.fillPath(path, theme::tintGradient(m_tint, area));
    else
        painter.fillPath(path, theme::primary(isHovering() ? kSpaceButtonHover : kSpaceButtonRest));
    QFont font = theme::systemFont(kNumberSize, QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(m_isCurrent ? QColor(Qt::white) : theme::primary(1.0));
    painter.drawText(area, Qt::AlignCenter, QString::number(m_number));
}

} // namespace orbel::spaces
