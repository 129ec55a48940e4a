/*
 * Paints a circle filled with a colour wheel and a white plus, and limits the hit shape to that
 * circle. hitShape and paintEvent each work out the same inset rectangle, so they must change
 * together.
 */
#include "OtherColorButton.h"

#include "OrbelCore/Theme.h"

#include <QConicalGradient>

namespace orbel::vistrel {

namespace {
constexpr qreal kRainbowPadding = 2;
constexpr qreal kPlusSize = 9;
} // namespace

OtherColorButton::OtherColorButton(std::function<void()> action, QWidget* parent)
    : PlainButton(std::move(action), parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(QStringLiteral("Outra cor"));
}

// At the hinted size of 22, the inset of 2 leaves a circle 18 across, from 2 to 20.
QPainterPath OtherColorButton::hitShape() const {
    QPainterPath path;
    path.addEllipse(
        QRectF(rect()).adjusted(kRainbowPadding, kRainbowPadding, -kRainbowPadding, -kRainbowPadding));
    return path;
}

void OtherColorButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle =
        QRectF(rect()).adjusted(kRainbowPadding, kRainbowPadding, -kRainbowPadding, -kRainbowPadding);
    // The sweep starts at 90 degrees, the top of the circle. Red is both the first and the last
    // stop, so no seam shows where the ends meet.
    QConicalGradient rainbow(circle.center(), 90);
    const std::array<SystemColor, 7> colors{SystemColor::red,  SystemColor::yellow, SystemColor::green,
                                            SystemColor::cyan, SystemColor::blue,   SystemColor::purple,
                                            SystemColor::red};
    // Seven colours make six equal steps: yellow lands at 1/6, cyan at 3/6 and the second red at
    // 1. The cast keeps the division from being done in integers.
    for (size_t i = 0; i < colors.size(); ++i)
        rainbow.setColorAt(static_cast<qreal>(i) / (colors.size() - 1), theme::color(colors[i]));
    painter.setPen(Qt::NoPen);
    painter.setBrush(rainbow);
    painter.drawEllipse(circle);
    theme::paintSymbol(painter, QStringLiteral("plus"), circle.center(), kPlusSize, theme::white());
}

} // namespace orbel::vistrel
