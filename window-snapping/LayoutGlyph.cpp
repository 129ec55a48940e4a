/*
 * Draws a layout as a miniature screen: an outline fitted into the widget, then the layout's unit
 * rectangle scaled into it or, for a layout without one, a symbol in the middle. The tint colours
 * the place or the symbol, while the outline keeps the theme's colour.
 */
#include "LayoutGlyph.h"

#include "OrbelCore/SymbolIcons.h"
#include "OrbelCore/Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace orbel::windows {

namespace {
constexpr double kOutlineRadius = 3;
constexpr double kOutlineWidth = 1.2;
constexpr double kOutlineOpacity = 0.45;
constexpr double kPlaceRadius = 2;
constexpr double kInset = 1.5;
constexpr double kSymbolScale = 0.45;
} // namespace

LayoutGlyph::LayoutGlyph(WindowLayout layout, const QColor& tint, QWidget* parent)
    : QWidget(parent), m_layout(layout), m_tint(tint) {
    // Lets the button that holds the glyph get the hovers and clicks made over it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LayoutGlyph::setTint(const QColor& tint) {
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

std::optional<QString> LayoutGlyph::symbol(WindowLayout layout) {
    switch (layout) {
    case WindowLayout::restore:
        return QString("arrow.uturn.backward");
    case WindowLayout::nextDisplay:
        return QString("arrow.right.to.line");
    case WindowLayout::previousDisplay:
        return QString("arrow.left.to.line");
    default:
        return std::nullopt;
    }
}

void LayoutGlyph::paintEvent(QPaintEvent*) {
    // The largest 1.6 : 1 rectangle that fits, centred.
    const double w = std::min<double>(width(), height() * kRatio);
    // A widget of 100 by 24 gives w = min(100, 38.4) = 38.4 and h = 24; one of 32 by 24 gives 32
    // by 20.
    const double h = w / kRatio;
    const QRectF area((width() - w) / 2, (height() - h) / 2, w, h);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The pen is centred on its path, so without pulling the rectangle in by half the pen's width
    // the outer 0.6 of the line would be cut off at the widget's edge.
    const double half = kOutlineWidth / 2;
    painter.setPen(QPen(theme::primary(kOutlineOpacity), kOutlineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(area.adjusted(half, half, -half, -half), kOutlineRadius, kOutlineRadius);

    if (const auto place = unit(m_layout)) {
        // The left half at w = 38.4 starts 1.5 inside the area and is 19.2 - 3 = 16.2 wide. The
        // floor of 2 keeps the size positive in a glyph smaller than its insets.
        const QRectF filled(area.x() + place->x() * w + kInset, area.y() + place->y() * h + kInset,
                            std::max(place->width() * w - 2 * kInset, 2.0),
                            std::max(place->height() * h - 2 * kInset, 2.0));
        QPainterPath path;
        path.addRoundedRect(filled, kPlaceRadius, kPlaceRadius);
        painter.fillPath(path, m_tint);
        return;
    }
    if (const auto name = symbol(m_layout)) {
        // h = 24 gives int(10.8) = 10; the floor of 1 avoids an empty pixmap in a tiny glyph.
        const int side = std::max(1, int(kSymbolScale * h));
        const QPixmap pixmap = SymbolIcons::pixmap(*name, side, m_tint, devicePixelRatioF());
        painter.drawPixmap(QPointF(area.center().x() - side / 2.0, area.center().y() - side / 2.0), pixmap);
    }
}

} // namespace orbel::windows
