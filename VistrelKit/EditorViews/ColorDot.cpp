/*
 * Paints a round colour button in one of two looks, which decide the diameter, the ring widths and
 * the ring colours. The disc sits inside a padding of 2 that is reserved even when unselected, so
 * the selection ring can appear there without changing the widget's size. sizeHint() and
 * paintEvent() derive the outer side from the same sum and must stay in step.
 */
#include "ColorDot.h"

#include "EditorColors.h"
#include "OrbelCore/Theme.h"

#include <QPen>
#include <QtMath>

namespace orbel::vistrel {

namespace {

constexpr qreal kDotPadding = 2;
constexpr qreal kDotInnerRingWidth = 1;

qreal dotDiameter(ColorDotLook look) {
    return look == ColorDotLook::editor ? 18 : 14;
}

qreal selectionRingWidth(ColorDotLook look) {
    return look == ColorDotLook::editor ? 2 : 1.6;
}

// A ring of `width` drawn inside the circle `bounds`.
void strokeInside(QPainter& painter, const QRectF& bounds, qreal width, const QColor& color) {
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    // Half the pen's width falls on each side of its path, so moving the path in by that half puts
    // the ring's outer edge exactly on `bounds`.
    const qreal inset = width / 2;
    painter.drawEllipse(bounds.adjusted(inset, inset, -inset, -inset));
}

} // namespace

ColorDot::ColorDot(const RGBA& color, ColorDotLook look, std::function<void()> action, QWidget* parent)
    : PlainButton(std::move(action), parent), m_color(color), m_look(look) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ColorDot::setSelected(bool selected) {
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

qreal ColorDot::innerRingOpacity() const {
    // Light colours get the stronger ring in both looks.
    const bool light = editorcolors::isLight(m_color);
    if (m_look == ColorDotLook::editor)
        return light ? 0.3 : 0.12;
    return light ? 0.5 : 0.25;
}

QSize ColorDot::sizeHint() const {
    // The editor look gives 18 + 4 = 22, the other 14 + 4 = 18.
    const int side = qCeil(dotDiameter(m_look) + 2 * kDotPadding);
    return QSize(side, side);
}

QPainterPath ColorDot::hitShape() const {
    QPainterPath path;
    // Spans the whole widget, padding included, so the shape is a little larger than the painted
    // disc.
    path.addEllipse(QRectF(rect()));
    return path;
}

void ColorDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = dotDiameter(m_look) + 2 * kDotPadding;
    const QRectF padded(QPointF(rect().width() - side, rect().height() - side) / 2, QSizeF(side, side));
    const QRectF circle = padded.adjusted(kDotPadding, kDotPadding, -kDotPadding, -kDotPadding);

    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color.toColor());
    painter.drawEllipse(circle);
    const QColor ring = m_look == ColorDotLook::editor ? theme::primary(innerRingOpacity())
                                                       : theme::white(innerRingOpacity());
    strokeInside(painter, circle, kDotInnerRingWidth, ring);
    if (m_selected) {
        const QColor selection = m_look == ColorDotLook::editor ? editorcolors::accent() : theme::white();
        // The editor's ring of 2 fills the padding and touches the disc; the other look's 1.6
        // leaves a gap of 0.4.
        strokeInside(painter, padded, selectionRingWidth(m_look), selection);
    }
}

} // namespace orbel::vistrel
