#include "SymbolIcons.h"

#include "Platform/Log.h"
#include "Platform/Services.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

namespace orbel {

namespace {

constexpr auto kIconFolder = "/usr/share/bootstrap-icons/svg/";

// Product symbol name → bootstrap icon file name (without ".svg").
const QHash<QString, QString>& symbolMap() {
    static const QHash<QString, QString> map{
        {"camera.viewfinder", "camera"},
        {"square.on.square", "files"},
        {"rectangle.split.3x1.fill", "layout-three-columns"},
        {"cup.and.saucer.fill", "cup-hot-fill"},
        {"internaldrive", "hdd"},
        {"doc.badge.plus", "file-earmark-plus"},
        {"eyedropper.halffull", "eyedropper"},
        {"globe", "globe"},
        {"rectangle.split.2x1.fill", "layout-split"},
        {"person.wave.2.fill", "person-video3"},
        {"gearshape", "gear"},
        {"gearshape.fill", "gear-fill"},
        {"power", "power"},
        {"xmark", "x-lg"},
        {"chevron.down", "chevron-down"},
        {"chevron.right", "chevron-right"},
        {"exclamationmark.triangle.fill", "exclamation-triangle-fill"},
        {"checkmark", "check-lg"},
        {"exclamationmark", "exclamation-lg"},
        {"checkmark.circle.fill", "check-circle-fill"},
        {"plus", "plus-lg"},
        {"keyboard", "keyboard"},
        {"display", "display"},
        {"link", "link-45deg"},
        {"eject.fill", "eject-fill"},
        {"arrow.counterclockwise", "arrow-counterclockwise"},
        {"menubar.rectangle", "menu-app"},
        {"dock.rectangle", "window-dock"},
    };
    return map;
}

} // namespace

std::optional<QString> SymbolIcons::svgPath(const QString& symbol) {
    auto it = symbolMap().constFind(symbol);
    if (it == symbolMap().constEnd()) {
        static QSet<QString> reported;
        if (!reported.contains(symbol)) {
            reported.insert(symbol);
            if (platform::Services::has<platform::Log>())
                platform::service<platform::Log>().log(QString("Tavrin Orbel: símbolo sem ícone: %1").arg(symbol));
        }
        return std::nullopt;
    }
    const QString path = QString(kIconFolder) + it.value() + ".svg";
    if (!QFile::exists(path))
        return std::nullopt;
    return path;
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
