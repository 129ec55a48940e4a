#include "SymbolIcons.h"

#include "Platform/Services.h"
#include "Platform/SymbolImages.h"

#include <QPainter>
#include <QSvgRenderer>

namespace orbel {

std::optional<QString> SymbolIcons::svgPath(const QString& symbol) {
    return platform::service<platform::SymbolImages>().svgPath(symbol);
}

QIcon SymbolIcons::icon(const QString& symbol) {
    const auto path = svgPath(symbol);
    return path ? QIcon(*path) : QIcon();
}

QPixmap SymbolIcons::pixmap(const QString& symbol, int size, const QColor& color, qreal devicePixelRatio) {
    const int pixels = qMax(1, qRound(size * devicePixelRatio));
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    const auto path = svgPath(symbol);
    if (path) {
        QSvgRenderer renderer(*path);
        QPainter painter(&pixmap);
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
        // Keep the shape, replace its colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), color);
    }
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace orbel
