/*
 * Paints a two-state switch of fixed size and leaves the checked state, clicks and toggle signals
 * to QAbstractButton; every paint derives track, knob and colours afresh from the checked and
 * enabled state.
 */
#include "SwitchToggle.h"

#include "Theme.h"

#include <QPainter>

namespace orbel {

namespace {
constexpr int kWidth = 32;
constexpr int kHeight = 18;
constexpr qreal kKnobInset = 1.5;
constexpr qreal kOffTrackOpacity = 0.12;
} // namespace

SwitchToggle::SwitchToggle(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize SwitchToggle::sizeHint() const {
    return QSize(kWidth, kHeight);
}

bool SwitchToggle::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void SwitchToggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centres the track when the widget is taller than 18: at height 24 it starts at y = 3.
    const QRectF track = QRectF(0, 0, kWidth, kHeight).translated(0, (height() - kHeight) / 2.0);
    QColor trackColor = isChecked() ? theme::color(SystemColor::blue) : theme::primary(kOffTrackOpacity);
    if (!isEnabled())
        trackColor.setAlphaF(trackColor.alphaF() * 0.5);
    painter.fillPath(theme::capsule(track), trackColor);

    const qreal knob = kHeight - 2 * kKnobInset;
    // The knob is 18 - 2 * 1.5 = 15 across, so x is 1.5 when off and 32 - 1.5 - 15 = 15.5 when on.
    const qreal x = isChecked() ? track.right() - kKnobInset - knob : track.left() + kKnobInset;
    const QRectF knobRect(x, track.top() + kKnobInset, knob, knob);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.setBrush(theme::white());
    painter.drawEllipse(knobRect);
}

} // namespace orbel
