/*
 * Turns the wallpaper settings of GNOME, Xfce and Plasma into one path and one PictureFit, and
 * paints a picture laid out that way for one screen. Each reader picks the link and the desktop's
 * own word or number out of its format, has a small function map that to a PictureFit, and ends in
 * settingFor, which refuses what names no local file. layOutPicture works apart from the readers
 * and takes a picture already loaded. Nothing is kept between calls.
 */
#include "DesktopPictureSettings.h"

#include <QList>
#include <QPainter>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>
#include <vector>

namespace orbel::platform::linuxbackend {

namespace {

// An absolute path on this machine, plain or as a file: link; empty for anything else. A relative
// "file:fundo.png" would be read against whatever folder the program runs in, and a link naming
// a host ("file://host/x.png") is not on this machine.
QString localPath(const QString& text) {
    const QString trimmed = text.trimmed();
    QString path = trimmed;
    if (!trimmed.startsWith('/')) {
        QUrl url(trimmed);
        if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == QLatin1String("localhost")))
            return {};
        // With the host left in, toLocalFile would put it into the path: "/a.png" on localhost
        // would come out as "//localhost/a.png" and be refused below.
        url.setHost({});
        path = url.toLocalFile();
    }
    return path.startsWith('/') && !path.startsWith(QLatin1String("//")) ? path : QString();
}

// An absent fit stands for a desktop that shows no picture, so a good path alone is not enough.
std::optional<PictureSetting> settingFor(const QString& link, std::optional<PictureFit> fit) {
    const QString path = localPath(link);
    if (path.isEmpty() || !fit)
        return std::nullopt;
    return PictureSetting{path, *fit};
}

std::optional<PictureFit> gnomeFit(const QString& options) {
    static const std::map<QString, PictureFit> kFits = {
        {"wallpaper", PictureFit::tile},    {"centered", PictureFit::centre}, {"scaled", PictureFit::fit},
        {"stretched", PictureFit::stretch}, {"zoom", PictureFit::fill},       {"spanned", PictureFit::span}};
    if (options == "none")
        return std::nullopt;
    // A word outside the table, the empty one included, counts as fill. The lookup heeds case.
    const auto fit = kFits.find(options);
    return fit == kFits.end() ? PictureFit::fill : fit->second;
}

std::optional<PictureFit> xfceFit(int style) {
    switch (style) {
    case 0:
        return std::nullopt;
    case 1:
        return PictureFit::centre;
    case 2:
        return PictureFit::tile;
    case 3:
        return PictureFit::stretch;
    case 4:
        return PictureFit::fit;
    case 6:
        return PictureFit::span;
    // Both 5 and numbers not listed here end up as fill. Text that toInt cannot read arrives as 0
    // and so means no picture.
    default:
        return PictureFit::fill;
    }
}

// Unlike the other two mappings this one has no value for "no picture", so its result is not
// optional.
PictureFit plasmaFit(int mode) {
    switch (mode) {
    case 0:
        return PictureFit::stretch;
    case 1:
        return PictureFit::fit;
    case 3:
    case 4:
    case 5:
        return PictureFit::tile;
    case 6:
        return PictureFit::centre;
    default:
        return PictureFit::fill;
    }
}

} // namespace

std::optional<PictureSetting> gnomeBackground(const QString& uri, const QString& options) {
    return settingFor(uri, gnomeFit(options.trimmed()));
}

std::optional<PictureSetting> xfceBackground(const QByteArray& channelFile, const QString& monitor) {
    struct Found {
        QString image;
        int style = 5;
    };
    // Monitors in the order the file lists them.
    std::vector<std::pair<QString, Found>> monitors;
    // The names of the property elements open at this point, outermost first. Each start appends
    // and each end removes one, so the depth tells a setting from a group.
    QStringList path;
    QXmlStreamReader xml(channelFile);
    while (!xml.atEnd() && !xml.hasError()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"property" && !path.isEmpty()) {
            path.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement || xml.name() != u"property")
            continue;
        const auto attributes = xml.attributes();
        // Appended before any check, even when the name is missing, because the matching end
        // removes a name whatever it was.
        path.append(attributes.value("name").toString());
        // backdrop / screen0 / monitor<name> / workspace0 / <key>
        if (path.size() != 5 || path[0] != "backdrop" || path[1] != "screen0" ||
            !path[2].startsWith("monitor") || path[3] != "workspace0")
            continue;
        // "monitorHDMI-1" becomes "HDMI-1", the form `monitor` is compared with.
        const QString name = path[2].mid(int(qstrlen("monitor")));
        auto entry =
            std::find_if(monitors.begin(), monitors.end(), [&](const auto& m) { return m.first == name; });
        // Any key under workspace0 creates the entry, so a monitor listed without an image still
        // counts as found and does not fall back to the first one.
        if (entry == monitors.end()) {
            monitors.emplace_back(name, Found{});
            entry = std::prev(monitors.end());
        }
        const QString value = attributes.value("value").toString();
        if (path[4] == "last-image")
            entry->second.image = value;
        else if (path[4] == "image-style")
            entry->second.style = value.toInt();
    }
    // A file that breaks off or is malformed gives nothing, even if an image was already read.
    if (xml.hasError())
        return std::nullopt;
    const auto chosen =
        std::find_if(monitors.begin(), monitors.end(), [&](const auto& m) { return m.first == monitor; });
    // The expression yields a copy that the reference keeps alive. With no monitors its image is
    // empty, which settingFor turns into nullopt.
    const auto& found =
        chosen != monitors.end() ? chosen->second : (monitors.empty() ? Found{} : monitors.front().second);
    return settingFor(found.image, xfceFit(found.style));
}

std::optional<PictureSetting> plasmaBackground(const QByteArray& appletsFile) {
    struct Found {
        QString image;
        int mode = 2;
    };
    // Containments in the order the file lists their image wallpapers.
    std::vector<std::pair<QString, Found>> containments;
    QString containment;
    for (const QByteArray& rawLine : appletsFile.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith('[')) {
            // [Containments][<n>][Wallpaper][org.kde.image][General]
            const QStringList groups = line.mid(1, line.size() - 2).split("][");
            // The outer brackets are cut off first, so splitting at "][" leaves five bare names,
            // the second being the containment's number.
            const bool wallpaper = groups.size() == 5 && groups[0] == "Containments" &&
                                   groups[2] == "Wallpaper" && groups[3] == "org.kde.image" &&
                                   groups[4] == "General";
            // Empty outside an image wallpaper's group, which makes the lines there be skipped
            // below.
            containment = wallpaper ? groups[1] : QString();
            continue;
        }
        // The first equals sign separates key and value, so further ones stay part of the value.
        const qsizetype equals = line.indexOf('=');
        if (containment.isEmpty() || equals < 0)
            continue;
        auto entry = std::find_if(containments.begin(), containments.end(),
                                  [&](const auto& c) { return c.first == containment; });
        if (entry == containments.end()) {
            containments.emplace_back(containment, Found{});
            entry = std::prev(containments.end());
        }
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == "Image")
            entry->second.image = value;
        else if (key == "FillMode")
            entry->second.mode = value.toInt();
    }
    // A containment whose image is missing or not a local path is passed over for the next one.
    for (const auto& [id, found] : containments) {
        if (auto setting = settingFor(found.image, plasmaFit(found.mode)))
            return setting;
    }
    return std::nullopt;
}

QImage layOutPicture(const QImage& picture, PictureFit fit, const QRect& screen, const QRect& desktop,
                     const QColor& background) {
    QImage laid(screen.size(), QImage::Format_RGB32);
    laid.fill(background);
    // Must come before the divisions and the tile loops: a null picture has width and height 0, so
    // the tile steps would not advance.
    if (picture.isNull() || screen.isEmpty())
        return laid;
    QPainter painter(&laid);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Kept as floating point, since whole numbers would cut a scale such as 1920 / 3000 down to 0.
    const QSizeF size = picture.size();
    // A picture scaled to `scale` and centred on `area`, drawn in the screen's pixels.
    const auto centredOn = [&](const QRect& area, double scale) {
        const QSizeF scaled = size * scale;
        // For a 1920x1080 screen at (1920, 0) and a 1000x1000 picture, fill scales by 1.92 to
        // 1920x1920. The corner is then (1920, -420) on the desktop and (0, -420) in `laid`.
        const QPointF topLeft(area.x() + (area.width() - scaled.width()) / 2,
                              area.y() + (area.height() - scaled.height()) / 2);
        painter.drawImage(QRectF(topLeft - QPointF(screen.topLeft()), scaled), picture);
    };
    const double across = screen.width() / size.width();
    const double down = screen.height() / size.height();
    switch (fit) {
    case PictureFit::fill:
        centredOn(screen, std::max(across, down));
        break;
    case PictureFit::fit:
        centredOn(screen, std::min(across, down));
        break;
    case PictureFit::stretch:
        painter.drawImage(QRect(QPoint(0, 0), screen.size()), picture);
        break;
    case PictureFit::centre:
        centredOn(screen, 1);
        break;
    case PictureFit::tile: {
        // Tiles line up from the desktop's corner, so neighbouring screens continue each other.
        // Drawn image by image: a pixmap would belong to the main thread.
        const QPoint offset = screen.topLeft() - desktop.topLeft();
        // An offset of 1920 and a width of 500 give -420, so tiles start at -420, 80, 580 and so
        // on. This relies on the screen lying inside `desktop`, which keeps the offset from being
        // negative.
        const int startX = -(offset.x() % picture.width());
        const int startY = -(offset.y() % picture.height());
        for (int y = startY; y < laid.height(); y += picture.height())
            for (int x = startX; x < laid.width(); x += picture.width())
                painter.drawImage(QPoint(x, y), picture);
        break;
    }
    case PictureFit::span: {
        // Without a desktop area this equals fill. For two 1920x1080 screens side by side, a
        // 3840x2160 picture keeps its size and the right screen draws it at (-1920, -540).
        const QRect whole = desktop.isEmpty() ? screen : desktop;
        centredOn(whole, std::max(whole.width() / size.width(), whole.height() / size.height()));
        break;
    }
    }
    return laid;
}

} // namespace orbel::platform::linuxbackend
