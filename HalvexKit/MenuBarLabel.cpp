#include "MenuBarLabel.h"

#include "HalvexColors.h"
#include "OrbelCore/SymbolIcons.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace orbel::halvex::MenuBarLabel {

QImage image(const QString& title, const QString& symbol, DiskHealth health, qreal devicePixelRatio) {
    const QFont font = QApplication::font();
    const QFontMetricsF metrics(font);
    // A mask is drawn in black; the desktop recolours it.
    const QColor color = healthColor(health, Qt::black);
    const int symbolSize = int(std::ceil(font.pointSizeF() > 0 ? font.pointSizeF() * 96 / 72 : 13));
    const QPixmap symbolPixmap = SymbolIcons::pixmap(symbol, symbolSize, color, devicePixelRatio);
    const qreal symbolWidth = symbolPixmap.isNull() ? 0 : symbolSize;
    const qreal gap = symbolWidth > 0 ? 4 : 0;
    const qreal textWidth = std::ceil(metrics.horizontalAdvance(title));
    const qreal textHeight = std::ceil(metrics.height());
    const QSizeF size(textWidth + gap + symbolWidth, std::max(textHeight, symbolWidth));

    QImage picture((size * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!symbolPixmap.isNull())
        painter.drawPixmap(QPointF(0, (size.height() - symbolWidth) / 2), symbolPixmap);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(symbolWidth + gap, (size.height() - textHeight) / 2, textWidth, textHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, title);
    return picture;
}

} // namespace orbel::halvex::MenuBarLabel
