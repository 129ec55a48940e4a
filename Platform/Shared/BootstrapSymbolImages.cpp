/*
 * Turns the product's symbol names into paths of bootstrap-icons SVG files. A lookup goes through
 * one constant table, from the symbol to an icon's base name, then joins that name to the current
 * folder and checks that the file is there. Nothing is drawn or loaded here; the caller gets a
 * path, or an empty optional when either step fails. Paths are not cached, so a folder set between
 * two calls counts from the next one. What is remembered across calls is which unknown symbols
 * were already logged, which keeps a symbol asked for repeatedly from filling the log.
 */
#include "BootstrapSymbolImages.h"

#include <QFile>
#include <QHash>

namespace orbel::platform {

namespace {

// Product symbol name → bootstrap icon file name (without ".svg").
const QHash<QString, QString>& symbolMap() {
    // Built on the first lookup and shared by all instances from then on. Keys match whole and
    // case-sensitively, with no fallback to a shorter name: "trash" has a row, but "trash.fill"
    // has none and is a miss. Several symbols may share one icon, as "square.on.square" and
    // "doc.on.doc" both give "files", so the table can't be read backwards. Keep each key unique,
    // because a QHash holds one value per key.
    static const QHash<QString, QString> map{
        {"camera.viewfinder", "camera"},
        {"square.on.square", "files"},
        {"rectangle.split.3x1.fill", "layout-three-columns"},
        {"cup.and.saucer.fill", "cup-hot-fill"},
        {"cup.and.saucer", "cup-hot"},
        {"moon.zzz.fill", "moon-stars-fill"},
        {"moon.zzz", "moon-stars"},
        {"moon", "moon"},
        {"infinity", "infinity"},
        {"timer", "stopwatch"},
        {"plus.circle", "plus-circle"},
        {"powerplug.fill", "plug-fill"},
        {"display.2", "window-stack"},
        {"app.badge.checkmark", "app-indicator"},
        {"internaldrive", "hdd"},
        {"externaldrive", "usb-drive"},
        {"chart.bar", "bar-chart"},
        {"menubar.arrow.up.rectangle", "menu-button-wide-fill"},
        {"gauge.with.dots.needle.33percent", "speedometer2"},
        {"bell.badge.fill", "bell-fill"},
        {"doc.badge.plus", "file-earmark-plus"},
        {"character.cursor.ibeam", "cursor-text"},
        {"arrow.up.forward.app", "box-arrow-up-right"},
        {"eyedropper.halffull", "eyedropper"},
        {"eyedropper", "eyedropper"},
        {"swatchpalette", "palette"},
        {"textformat.size.smaller", "fonts"},
        {"text.bubble", "chat-text"},
        {"globe", "globe"},
        {"lock.fill", "lock-fill"},
        {"doc", "file-earmark"},
        {"exclamationmark.triangle", "exclamation-triangle"},
        {"pin", "pin-angle"},
        {"questionmark.circle", "question-circle"},
        {"circle.dotted.circle", "record-circle"},
        {"chevron.up", "chevron-up"},
        {"trash", "trash"},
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
        {"stop.fill", "stop-fill"},
        {"hourglass", "hourglass-split"},
        {"plus", "plus-lg"},
        {"keyboard", "keyboard"},
        {"display", "display"},
        {"link", "link-45deg"},
        {"eject.fill", "eject-fill"},
        {"arrow.counterclockwise", "arrow-counterclockwise"},
        {"menubar.rectangle", "menu-app"},
        {"dock.rectangle", "window-dock"},
        // The screenshot tool's settings.
        {"speaker.wave.2.fill", "volume-up-fill"},
        {"circle", "circle"},
        {"xmark.circle.fill", "x-circle-fill"},
        {"aspectratio", "aspect-ratio"},
        {"arrow.up.left.and.arrow.down.right", "arrows-angle-expand"},
        {"doc.richtext", "file-richtext"},
        {"slider.horizontal.3", "sliders"},
        {"doc.on.clipboard", "clipboard"},
        {"rectangle.portrait.on.rectangle.portrait", "files"},
        {"cursorarrow.click.2", "cursor"},
        {"square.and.arrow.down", "download"},
        {"square.and.arrow.down.fill", "save-fill"},
        {"folder.fill", "folder-fill"},
        {"cursorarrow", "cursor-fill"},
        {"shadow", "back"},
        {"record.circle", "record-circle"},
        {"pencil.and.outline", "pencil-square"},
        {"photo.artframe", "image-alt"},
        {"eye.trianglebadge.exclamationmark", "eye-slash-fill"},
        {"rectangle.righthalf.inset.filled", "layout-sidebar-inset-reverse"},
        {"clock", "clock"},
        {"number", "hash"},
        {"hand.point.up.left.fill", "hand-index-thumb-fill"},
        {"arrow.clockwise", "arrow-clockwise"},
        {"tray.full.fill", "inbox-fill"},
        {"rectangle.dashed", "bounding-box"},
        // The clipboard history.
        {"clock.arrow.circlepath", "clock-history"},
        {"pause.circle", "pause-circle"},
        {"play.circle", "play-circle"},
        {"pause.fill", "pause-fill"},
        {"rectangle.stack", "stack"},
        {"text.alignleft", "text-left"},
        {"macwindow", "window"},
        {"square.on.square.dashed", "bounding-box-circles"},
        {"text.viewfinder", "textarea-t"},
        // the screenshot editor
        {"arrow.up.right", "arrow-up-right"},
        {"arrow.right", "arrow-right"},
        {"line.diagonal", "slash-lg"},
        {"rectangle", "square"},
        {"textformat", "type"},
        {"highlighter", "brush"},
        {"eye", "eye"},
        {"eye.slash", "eye-slash"},
        {"eye.slash.fill", "eye-slash-fill"},
        {"1.circle", "1-circle"},
        {"crop", "crop"},
        {"circle.fill", "circle-fill"},
        {"arrow.uturn.backward", "arrow-counterclockwise"},
        {"arrow.uturn.forward", "arrow-clockwise"},
        {"arrow.right.to.line", "arrow-bar-right"},
        {"arrow.left.to.line", "arrow-bar-left"},
        {"rectangle.on.rectangle", "window-stack"},
        {"command", "command"},
        {"square.split.2x1", "layout-split"},
        {"square.and.pencil", "pencil-square"},
        {"character", "fonts"},
        {"character.textbox", "textarea-t"},
        {"square", "square"},
        {"square.fill", "square-fill"},
        {"doc.on.doc", "files"},
        {"doc.on.doc.fill", "files"},
        {"qrcode.viewfinder", "qr-code-scan"},
        {"photo.artframe.circle.fill", "image-fill"},
        {"checkerboard.rectangle", "grid-3x3"},
        {"pencil.tip.crop.circle", "pencil-square"},
        {"hand.draw", "arrows-move"},
        {"hand.draw.fill", "arrows-move"},
        {"stopwatch", "stopwatch"},
        {"bolt.fill", "lightning-charge-fill"},
        {"arrow.left.arrow.right", "arrow-left-right"},
        {"arrow.down.to.line", "arrow-bar-down"},
        {"pin.fill", "pin-angle-fill"},
        {"magnifyingglass", "search"},
        {"square.on.square.fill", "files"},
        {"photo", "image"},
        {"clipboard", "clipboard"},
        {"app", "app"},
        {"doc.on.clipboard.fill", "clipboard-check-fill"},
        {"minus.circle", "dash-circle"},
        // Files on the clipboard history's cards, by type.
        {"folder", "folder"},
        {"doc.pdf", "file-earmark-pdf"},
        {"doc.image", "file-earmark-image"},
        {"doc.audio", "file-earmark-music"},
        {"doc.video", "file-earmark-play"},
        {"doc.zipper", "file-earmark-zip"},
        {"doc.text", "file-earmark-text"},
        {"doc.code", "file-earmark-code"},
        {"doc.spreadsheet", "file-earmark-spreadsheet"},
        {"doc.presentation", "file-earmark-slides"},
        {"person.wave.2", "person-video"},
        {"dot.radiowaves.left.and.right", "broadcast"},
        {"cursorarrow.click", "cursor-fill"},
        {"circle.dashed.inset.filled", "record-circle-fill"},
        {"menubar.dock.rectangle", "window-desktop"},
        {"plus.magnifyingglass", "zoom-in"},
    };
    return map;
}

} // namespace

// The folder is not checked here, only when a path is asked for. The log may be null; unknown
// symbols then go unreported but are still answered with an empty optional.
BootstrapSymbolImages::BootstrapSymbolImages(QString folder, std::shared_ptr<Log> log)
    : m_folder(std::move(folder)), m_log(std::move(log)) {}

// With the installed folder, "cup.and.saucer" maps to "cup-hot" and gives
// /usr/share/bootstrap-icons/svg/cup-hot.svg, provided that file exists.
std::optional<QString> BootstrapSymbolImages::svgPath(const QString& symbol) {
    const auto name = symbolMap().constFind(symbol);
    if (name == symbolMap().constEnd()) {
        // The first request for an unknown symbol logs an error; later ones find it in the set and
        // skip straight to the empty result. The set belongs to the instance and is not reset by
        // setFolder, so a new instance reports the same symbol once more.
        if (!m_reported.contains(symbol)) {
            // Marked even when there is no log to write to.
            m_reported.insert(symbol);
            if (m_log)
                m_log->error(kProductCategory, QString("símbolo sem ícone: %1").arg(symbol));
        }
        return std::nullopt;
    }
    // Reading the iterator's value is valid only past the constEnd check above. The table holds
    // bare names, so the separator and the extension are added here.
    const QString path = m_folder + "/" + name.value() + ".svg";
    // Checked on each call, so an icon added to the folder later is found without a restart.
    // Unlike an unknown symbol, an absent file is not logged: the caller sees the same empty
    // optional in both cases.
    if (!QFile::exists(path))
        return std::nullopt;
    return path;
}

} // namespace orbel::platform
