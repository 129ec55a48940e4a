/*
 * Supplies the colours, fonts, shapes and cached drawing that views paint with. Colour functions
 * that depend on the appearance read it at each call and return plain values, so a view follows a
 * light or dark change only by asking again when it repaints. Symbols and paintCached() pictures
 * go through the application-wide QPixmapCache, which is for the main thread only.
 */
#include "Theme.h"

#include "SymbolIcons.h"

#include "Platform/AppInfo.h"
#include "Platform/Services.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmapCache>

namespace orbel {

QColor Tint::color(bool dark) const {
    // get_if returns null when the variant holds the fixed colour, which then ignores `dark`.
    if (const auto* named = std::get_if<SystemColor>(&m_value))
        return systemColor(*named, dark);
    return std::get<QColor>(m_value);
}

namespace theme {

namespace {

QColor label(qreal alpha) {
    QColor c = isDarkAppearance() ? QColor(255, 255, 255) : QColor(0, 0, 0);
    c.setAlphaF(std::clamp(alpha, 0.0, 1.0));
    return c;
}

// Moves each colour channel linearly: amount 0 gives `from`, 1 gives `to`, and black mixed with
// white at 0.16 gives channels of 0.16. Alpha stays that of `from`.
QColor mix(const QColor& from, const QColor& to, qreal amount) {
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * amount,
                            from.greenF() + (to.greenF() - from.greenF()) * amount,
                            from.blueF() + (to.blueF() - from.blueF()) * amount, from.alphaF());
}

} // namespace

bool isDarkAppearance() {
    // The has() test must come first: without a registered AppInfo the answer is light, and the
    // service is not looked up.
    return platform::Services::has<platform::AppInfo>() &&
           platform::service<platform::AppInfo>().isDarkAppearance();
}

// Label colours are the foreground at reduced opacity, so they sit well on any backdrop.
QColor primary(qreal opacity) {
    // `opacity` scales the base of 0.85 rather than replacing it: primary(0.12) has an alpha of
    // about 0.10.
    return label(0.85 * opacity);
}

QColor secondary() {
    return label(isDarkAppearance() ? 0.55 : 0.5);
}

QColor tertiary() {
    return label(isDarkAppearance() ? 0.25 : 0.26);
}

QColor white(qreal opacity) {
    QColor c(255, 255, 255);
    c.setAlphaF(std::clamp(opacity, 0.0, 1.0));
    return c;
}

QColor color(const Tint& tint) {
    return tint.color(isDarkAppearance());
}

QBrush tintGradient(const Tint& tint, const QRectF& rect) {
    const QColor base = color(tint);
    // The gradient runs between the coordinates of `rect`, so the brush fits only a shape painted
    // at that same place.
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, mix(base, QColor(255, 255, 255), 0.16));
    gradient.setColorAt(1, mix(base, QColor(0, 0, 0), 0.04));
    return QBrush(gradient);
}

QPainterPath roundedRect(const QRectF& rect, qreal radius) {
    QPainterPath path;
    // Limits the radius to half the shorter side: 12 on a 40 by 18 rectangle becomes 9, which
    // makes the ends semicircles.
    const qreal r = std::min({radius, rect.width() / 2, rect.height() / 2});
    path.addRoundedRect(rect, r, r);
    return path;
}

QRegion roundedMask(const QRect& rect, qreal radius) {
    // toPolygon() rounds the outline to whole pixels, and a region has no partial coverage, so the
    // mask's corners are stepped rather than smooth.
    return QRegion(roundedRect(QRectF(rect), radius).toFillPolygon().toPolygon());
}

QPainterPath capsule(const QRectF& rect) {
    return roundedRect(rect, std::min(rect.width(), rect.height()) / 2);
}

QFont systemFont(qreal size, QFont::Weight weight) {
    QFont font = QGuiApplication::font();
    // Sizes are in points of the product's layout, which are device-independent pixels here.
    font.setPixelSize(std::max(1, qRound(size)));
    font.setWeight(weight);
    return font;
}

QFont textFont(TextStyle style) {
    switch (style) {
    case TextStyle::title3:
        return systemFont(15);
    case TextStyle::headline:
        return systemFont(13, QFont::Bold);
    case TextStyle::body:
        return systemFont(13);
    case TextStyle::callout:
        return systemFont(12);
    case TextStyle::caption:
        return systemFont(10);
    }
    return systemFont(13);
}

void paintSymbol(QPainter& painter, const QString& symbol, const QPointF& center, qreal size,
                 const QColor& color) {
    if (symbol.isEmpty() || size <= 0)
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The rounded side is also used for centring, so the picture and its offset agree: size 14.6
    // gives 15, drawn from 7.5 before the centre.
    const int side = std::max(1, qRound(size));
    const QPixmap pixmap = SymbolIcons::pixmap(symbol, side, color, ratio);
    painter.drawPixmap(QPointF(center.x() - side / 2.0, center.y() - side / 2.0), pixmap);
}

void paintCached(QPainter& painter, const QPoint& topLeft, const QSize& size, const QString& key,
                 const std::function<void(QPainter&)>& draw) {
    if (size.isEmpty())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The ratio is part of the key because the pixels differ per screen scale. The appearance is
    // not: a drawing in theme colours needs it, or the colour, in `key`, or a light picture would
    // be reused in dark mode.
    const QString cacheKey =
        QStringLiteral("orbel.drawing:%1:%2x%3@%4")
            .arg(key, QString::number(size.width()), QString::number(size.height()), QString::number(ratio));
    QPixmap pixmap;
    if (!QPixmapCache::find(cacheKey, &pixmap)) {
        // Allocated in device pixels, while the ratio set next lets `draw` work in layout units:
        // 100 by 20 at ratio 1.5 is 150 by 30 pixels.
        pixmap = QPixmap((QSizeF(size) * ratio).toSize());
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter drawing(&pixmap);
        drawing.setRenderHint(QPainter::Antialiasing);
        draw(drawing);
        // Painting must end before the pixmap goes into the cache, which shares its data.
        drawing.end();
        QPixmapCache::insert(cacheKey, pixmap);
    }
    // Copied a rectangle of the repainted area at a time: under a clip of several rectangles the
    // engine would blend the picture span by span, again through its thread pool.
    const QPaintEngine* engine = painter.paintEngine();
    // The system clip is in device coordinates, so it is mapped back to the painter's own. A
    // painter with a clip of its own gets an empty region and takes the single-copy path below,
    // which leaves that clip untouched.
    const QRegion repainted = engine && !painter.hasClipping()
                                  ? painter.deviceTransform().inverted().map(engine->systemClip())
                                  : QRegion();
    if (repainted.rectCount() <= 1) {
        painter.drawPixmap(topLeft, pixmap);
        return;
    }
    const QRect area(topLeft, size);
    for (const QRect& part : repainted) {
        if (!part.intersects(area))
            continue;
        // Replaces the previous part's clip instead of intersecting with it; otherwise separate
        // parts would leave nothing to draw.
        painter.setClipRect(part);
        painter.drawPixmap(topLeft, pixmap);
    }
    // Restores the state on entry, since this path is reached only when the painter had no
    // clipping.
    painter.setClipping(false);
}

} // namespace theme
} // namespace orbel
