/*
 * Paints one background choice as a clickable rounded square, its fill picked by how many colours
 * the background holds: none, one, or a gradient of several. The swatch keeps its own copy of the
 * background, and the selected flag changes only the border. Clicks go to the action given to the
 * base button; selecting is left to whoever calls setSelected().
 */
#include "BackgroundSwatch.h"

#include "EditorColors.h"
#include "OrbelCore/Theme.h"

#include <QLinearGradient>
#include <QPen>

namespace orbel::vistrel {

namespace {

constexpr qreal kSwatchRadius = 8;
constexpr qreal kSwatchSymbolSize = 16;

QBrush swatchFill(const FrameBackground& background, const QRectF& bounds) {
    if (background.colors.empty())
        return Qt::NoBrush;
    if (background.colors.size() == 1)
        return background.colors.front().toColor();
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomRight());
    // At least two colours reach this line, so the divisor is never zero. Three colours get stops
    // at 0, 0.5 and 1.
    const auto last = static_cast<qreal>(background.colors.size() - 1);
    for (size_t i = 0; i < background.colors.size(); ++i)
        gradient.setColorAt(static_cast<qreal>(i) / last, background.colors[i].toColor());
    return gradient;
}

} // namespace

BackgroundSwatch::BackgroundSwatch(const FrameBackground& background, std::function<void()> action,
                                   QWidget* parent)
    : PlainButton(std::move(action), parent), m_background(background) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(background.name);
}

void BackgroundSwatch::setSelected(bool selected) {
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void BackgroundSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painter.fillPath(theme::roundedRect(bounds, kSwatchRadius), swatchFill(m_background, bounds));
    if (m_background.colors.empty())
        theme::paintSymbol(painter, QStringLiteral("checkerboard.rectangle"), bounds.center(),
                           kSwatchSymbolSize, theme::secondary());
    const qreal width = m_selected ? 2.5 : 1;
    const QColor border = m_selected ? editorcolors::accent() : theme::primary(0.15);
    painter.setPen(QPen(border, width));
    painter.setBrush(Qt::NoBrush);
    // A pen straddles its path, so the path moves in by half the width to keep the border within
    // the widget. Selected, that is 1.25 on each side, with the corner radius cut to 6.75 so the
    // curves stay parallel.
    const qreal inset = width / 2;
    painter.drawPath(
        theme::roundedRect(bounds.adjusted(inset, inset, -inset, -inset), kSwatchRadius - inset));
}

} // namespace orbel::vistrel
