#include "SymbolIcons.h"

#include "Platform/Services.h"
#include "Platform/SymbolImages.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace orbel {

namespace {

// Draws the symbol in the text colour of the application's palette at the moment it is painted,
// so menu and button icons follow a light or dark appearance, and a change of it.
class PaletteSymbolEngine : public QIconEngine {
public:
    explicit PaletteSymbolEngine(QString symbol) : m_symbol(std::move(symbol)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap drawn =
            SymbolIcons::pixmap(m_symbol, qMin(rect.width(), rect.height()), colour(mode), ratio);
        painter->drawPixmap(rect.topLeft(), drawn);
        Q_UNUSED(state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        return SymbolIcons::pixmap(m_symbol, qMin(size.width(), size.height()), colour(mode));
    }
    QIconEngine* clone() const override { return new PaletteSymbolEngine(m_symbol); }
    QString key() const override { return QStringLiteral("orbel.symbol"); }

private:
    static QColor colour(QIcon::Mode mode) {
        const QPalette palette = QGuiApplication::palette();
        switch (mode) {
        case QIcon::Disabled:
            return palette.color(QPalette::Disabled, QPalette::WindowText);
        case QIcon::Selected:
            return palette.color(QPalette::HighlightedText);
        default:
            return palette.color(QPalette::WindowText);
        }
    }

    QString m_symbol;
};

} // namespace

std::optional<QString> SymbolIcons::svgPath(const QString& symbol) {
    return platform::service<platform::SymbolImages>().svgPath(symbol);
}

QIcon SymbolIcons::icon(const QString& symbol) {
    return svgPath(symbol) ? QIcon(new PaletteSymbolEngine(symbol)) : QIcon();
}

QPixmap SymbolIcons::pixmap(const QString& symbol, int size, const QColor& color, qreal devicePixelRatio) {
    const int pixels = qMax(1, qRound(size * devicePixelRatio));
    const auto path = svgPath(symbol);
    // Views draw their symbols at every paint, and an SVG is read and parsed each time it is drawn.
    const QString key = QStringLiteral("orbel.symbol:%1:%2:%3:%4")
                            .arg(path.value_or(QString()), QString::number(pixels),
                                 color.name(QColor::HexArgb), QString::number(devicePixelRatio));
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    if (path) {
        QSvgRenderer renderer(*path);
        QPainter painter(&pixmap);
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
        // Keep the shape, replace its colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), color);
    }
    pixmap.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace orbel
