/*
 * Gives stroke sizes their names and cycling order, and paints a button whose dot grows with the
 * size it stands for. The size is fixed at construction and only the selected mark changes later.
 * A click runs the action without selecting the button, so the owner has to call setSelected.
 */
#include "SizeButton.h"

#include "EditorColors.h"
#include "OrbelCore/Theme.h"

namespace orbel::vistrel {

namespace {

constexpr qreal kSizeButtonRadius = 6;
constexpr qreal kSizeSelectedOpacity = 0.2;

qreal dotSide(StrokeSize size) {
    switch (size) {
    case StrokeSize::small:
        return 5;
    case StrokeSize::medium:
        return 8;
    case StrokeSize::large:
        return 12;
    }
    // Reached only by a value that matches no enumerator; it is then drawn like medium.
    return 8;
}

} // namespace

QString strokeSizeName(StrokeSize size) {
    switch (size) {
    case StrokeSize::small:
        return QStringLiteral("Fino");
    case StrokeSize::medium:
        return QStringLiteral("Médio");
    case StrokeSize::large:
        return QStringLiteral("Grosso");
    }
    // An empty name for an unknown value, where the other two switches fall back to medium.
    return {};
}

StrokeSize nextStrokeSize(StrokeSize size) {
    switch (size) {
    case StrokeSize::small:
        return StrokeSize::medium;
    case StrokeSize::medium:
        return StrokeSize::large;
    case StrokeSize::large:
        return StrokeSize::small;
    }
    return StrokeSize::medium;
}

SizeButton::SizeButton(StrokeSize size, std::function<void()> action, QWidget* parent)
    : PlainButton(std::move(action), parent), m_size(size) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(strokeSizeName(size));
}

void SizeButton::setSelected(bool selected) {
    // Skips the repaint when nothing changes, so owners can set every button after each model
    // change.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void SizeButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    // The tinted square goes down first so that the dot stays on top at full strength.
    if (m_selected)
        painter.fillPath(theme::roundedRect(bounds, kSizeButtonRadius),
                         editorcolors::accent(kSizeSelectedOpacity));
    const qreal side = dotSide(m_size);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::primary());
    // Half the side is taken off the centre to find the corner: in a 26 square, a dot of 12 runs
    // from 7 to 19.
    painter.drawEllipse(QRectF(bounds.center() - QPointF(side, side) / 2, QSizeF(side, side)));
}

} // namespace orbel::vistrel
