#include "BootstrapSymbolImages.h"

#include <QFile>
#include <QHash>

namespace orbel::platform {

namespace {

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
        {"pin", "pin-angle"},
        {"pin.fill", "pin-angle-fill"},
        {"trash", "trash"},
        {"magnifyingglass", "search"},
        {"xmark.circle.fill", "x-circle-fill"},
        {"square.on.square.fill", "files"},
        {"photo", "image"},
        {"clipboard", "clipboard"},
        {"doc", "file-earmark"},
        {"app", "app"},
        {"doc.on.clipboard.fill", "clipboard-check-fill"},
        {"macwindow", "window"},
        {"tray.full.fill", "inbox-fill"},
        {"lock.fill", "lock-fill"},
    };
    return map;
}

} // namespace

BootstrapSymbolImages::BootstrapSymbolImages(QString folder, std::shared_ptr<Log> log)
    : m_folder(std::move(folder)), m_log(std::move(log)) {}

std::optional<QString> BootstrapSymbolImages::svgPath(const QString& symbol) {
    const auto name = symbolMap().constFind(symbol);
    if (name == symbolMap().constEnd()) {
        if (!m_reported.contains(symbol)) {
            m_reported.insert(symbol);
            if (m_log)
                m_log->error(kProductCategory, QString("símbolo sem ícone: %1").arg(symbol));
        }
        return std::nullopt;
    }
    const QString path = m_folder + "/" + name.value() + ".svg";
    if (!QFile::exists(path))
        return std::nullopt;
    return path;
}

} // namespace orbel::platform
