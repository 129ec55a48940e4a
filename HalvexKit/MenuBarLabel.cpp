/*
 * Draws the status item's square picture from the label's text: a large number with its unit, or
 * the given symbol when the text does not begin with a digit.
 */
#include "MenuBarLabel.h"

#include "HalvexColors.h"
#include "OrbelCore/SymbolIcons.h"
#include "Platform/StatusFigure.h"

#include <QPainter>

namespace orbel::halvex::MenuBarLabel {

QString figure(const QString& title) {
    // Takes the part before the first space: "—" has no digit in front and gives an empty string,
    // which sends image() to the symbol.
    const QString number = title.section(' ', 0, 0);
    return number.isEmpty() || !number.front().isDigit() ? QString() : number;
}

QString unit(const QString& title) {
    // "600 MB" gives "MB", and a title without a space gives an empty unit.
    const QString unit = title.section(' ', 1, 1);
    return unit == "GB" ? QString() : unit;
}

QImage image(const QString& title, const QString& symbol, DiskHealth health, qreal devicePixelRatio) {
    // A mask is drawn in black; the desktop recolours it.
    const QColor color = healthColor(health, Qt::black);
    if (const QString number = figure(title); !number.isEmpty())
        return platform::statusFigure(number, color, devicePixelRatio, platform::kStatusIconSide,
                                      unit(title));
    constexpr int kSide = platform::kStatusIconSide;
    // The buffer grows with the ratio, at 2.0 to twice kSide each way, while painting stays in
    // logical units.
    QImage picture(QSize(kSide, kSide) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    // Leaves a margin of 2 on each side, matching the offset at which it is drawn.
    const int symbolSize = kSide - 4;
    const QPixmap symbolPixmap = SymbolIcons::pixmap(symbol, symbolSize, color, devicePixelRatio);
    QPainter painter(&picture);
    painter.drawPixmap(QPointF(2, 2), symbolPixmap);
    return picture;
}

} // namespace orbel::halvex::MenuBarLabel
