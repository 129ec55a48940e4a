#pragma once

#include "SystemColor.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QRegion>

class QPainter;

#include <functional>
#include <variant>

namespace orbel {

// A colour the kits paint with: one of the named system tints (which follow the appearance)
// or a fixed colour.
class Tint {
public:
    Tint(SystemColor color) : m_value(color) {}
    Tint(const QColor& color) : m_value(color) {}

    QColor color(bool dark) const;

private:
    std::variant<SystemColor, QColor> m_value;
};

// The semantic colours, fonts and shapes of the panel and settings views.
namespace theme {

bool isDarkAppearance();

// Foreground styles of decreasing emphasis; they follow the light or dark appearance.
QColor primary(qreal opacity = 1.0);
QColor secondary();
QColor tertiary();
QColor white(qreal opacity = 1.0);
QColor color(const Tint& tint);

// The standard soft top-to-bottom gradient derived from one colour.
QBrush tintGradient(const Tint& tint, const QRectF& rect);

// Rounded rectangles stand in for continuous-curvature corners.
QPainterPath roundedRect(const QRectF& rect, qreal radius);
// A rounded window's shape, to clip it to where no compositor shows its translucent corners.
QRegion roundedMask(const QRect& rect, qreal radius);
QPainterPath capsule(const QRectF& rect);

// The user-interface font at `size` points in the given weight.
QFont systemFont(qreal size, QFont::Weight weight = QFont::Normal);

enum class TextStyle { title3, headline, body, callout, caption };
QFont textFont(TextStyle style);

// Draws a symbol `size` points square, in one colour, centred on `center`.
void paintSymbol(QPainter& painter, const QString& symbol, const QPointF& center, qreal size,
                 const QColor& color);

// Draws what `draw` paints over a `size` area at `topLeft` (with antialiasing, from its own
// origin), copying it from a picture made once per `key` and size. Filling or stroking a large
// curved outline costs far more than copying its pixels: the raster engine hands every tall
// blend to its thread pool, which wakes every pool thread for each shape drawn. `key` names
// everything the drawing depends on besides the size.
void paintCached(QPainter& painter, const QPoint& topLeft, const QSize& size, const QString& key,
                 const std::function<void(QPainter&)>& draw);

} // namespace theme
} // namespace orbel
