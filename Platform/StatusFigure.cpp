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

} // namespace

QImage statusFigure(const QString& figure, const QColor& color, qreal devicePixelRatio, int side) {
    QImage picture(QSize(side, side) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    if (figure.isEmpty())
        return picture;
    QFont font = QGuiApplication::font();
    font.setBold(true);
    // Measured at a large size, then scaled: the ink's box, not the line's, is what must fit.
    font.setPixelSize(100);
    const QRectF ink = QFontMetricsF(font).tightBoundingRect(figure);
    if (ink.width() <= 0 || ink.height() <= 0)
        return picture;
    const qreal room = side - 2 * kMargin;
    const qreal across = room / ink.width();
    const qreal down = std::min(room / ink.height(), across * kMostNarrowing);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(color);
    painter.setFont(font);
    painter.translate(side / 2.0, side / 2.0);
    painter.scale(std::min(across, down), down);
    painter.drawText(-ink.center(), figure);
    return picture;
}

} // namespace orbel::platform
