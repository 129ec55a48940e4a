#include "StatusFigure.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>

namespace orbel::platform {

namespace {

// How much taller than wide the glyphs may be drawn: past that, digits stop reading as digits.
constexpr qreal kMostNarrowing = 1.5;
constexpr qreal kMargin = 1;
// The unit's share of the square's height, and the gap above it.
constexpr qreal kUnitShare = 0.32;
constexpr qreal kUnitGap = 1;

// Draws `text` as large as `room` allows, centred in it.
void drawFitted(QPainter& painter, const QFont& font, const QString& text, const QRectF& room) {
    // Measured at a large size, then scaled: the ink's box, not the line's, is what must fit.
    const QRectF ink = QFontMetricsF(font).tightBoundingRect(text);
    if (ink.width() <= 0 || ink.height() <= 0)
        return;
    const qreal across = room.width() / ink.width();
    const qreal down = std::min(room.height() / ink.height(), across * kMostNarrowing);
    painter.save();
    painter.translate(room.center());
    painter.scale(std::min(across, down), down);
    painter.drawText(-ink.center(), text);
    painter.restore();
}

} // namespace

QImage statusFigure(const QString& figure, const QColor& color, qreal devicePixelRatio, int side,
                    const QString& unit) {
    QImage picture(QSize(side, side) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    if (figure.isEmpty())
        return picture;
    QFont font = QGuiApplication::font();
    font.setBold(true);
    font.setPixelSize(100);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(color);
    painter.setFont(font);
    const QRectF room(kMargin, kMargin, side - 2 * kMargin, side - 2 * kMargin);
    if (unit.isEmpty()) {
        drawFitted(painter, font, figure, room);
        return picture;
    }
    const qreal unitHeight = room.height() * kUnitShare;
    drawFitted(painter, font, figure, room.adjusted(0, 0, 0, -(unitHeight + kUnitGap)));
    drawFitted(painter, font, unit, room.adjusted(0, room.height() - unitHeight, 0, 0));
    return picture;
}

} // namespace orbel::platform
