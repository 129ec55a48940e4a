/*
 * Finds the picture set as the desktop's background and renders it for one screen. The settings of
 * the running desktop name a file and a fit; the file is decoded at a bounded size and laid out
 * over the screen's area. If there is no such setting or the file gives no image, the X root
 * window's pixmap may be copied instead. Steps report failure as an empty optional or a null
 * image, which lets control fall through to the next source.
 */
#include "DesktopPictureReader.h"

#include "../Shared/SafeFiles.h"
#include "GSettingsStrings.h"
#include "XcbReply.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace orbel::platform::linuxbackend {

namespace {

const QColor kPictureBackground = Qt::black;
// No desktop's settings file comes near this; a larger one is not read.
constexpr qint64 kMaxSettingsFileBytes = 4 * 1024 * 1024;

// The argument 1 asks for an existing atom only, so looking for a property that no program has set
// does not create its name on the server; the answer is then the none atom.
xcb_atom_t internedAtom(xcb_connection_t* connection, const char* name) {
    XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, std::uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A desktop's settings file, only when it is a regular file of a sane size.
QByteArray readSettingsFile(const QString& path) {
    const FileRead read = readRegularFile(path, kMaxSettingsFileBytes, FileSystem::Links::follow);
    // An unreadable file and an empty one look the same to the caller, which takes both as no
    // setting.
    return read.ok() ? read.contents : QByteArray();
}

// A Plasma wallpaper package keeps its pictures in contents/images, named by their size.
QString largestPackageImage(const QString& folder) {
    // Six digits a side at most: a bigger number names no real picture, and the area of two
    // such numbers still fits.
    static const QRegularExpression kSize("^(\\d{1,6})x(\\d{1,6})\\.");
    QString best;
    // Starting below zero lets a file without a size in its name, counted as area 0, win when
    // there is nothing better. 1920x1080 (2073600) beats 1280x800 (1024000), and of equal areas
    // the first by name stays.
    qint64 bestArea = -1;
    const QDir images(folder + "/contents/images");
    for (const QString& name : images.entryList(QDir::Files, QDir::Name)) {
        const auto match = kSize.match(name);
        const qint64 area =
            match.hasMatch() ? match.captured(1).toLongLong() * match.captured(2).toLongLong() : 0;
        if (area > bestArea) {
            bestArea = area;
            best = images.filePath(name);
        }
    }
    return best;
}

// Compares whole parts, not substrings: "ubuntu:GNOME" becomes UBUNTU and GNOME. The names passed
// in must be upper case, since only the desktop's value is converted.
bool desktopIs(const QString& current, std::initializer_list<const char*> names) {
    const QStringList parts = current.toUpper().split(':', Qt::SkipEmptyParts);
    for (const char* name : names) {
        if (parts.contains(QString::fromLatin1(name)))
            return true;
    }
    return false;
}

} // namespace

QImage readPictureFile(const QString& path, PictureFit fit, const QSize& covering) {
    QFileInfo info(path);
    QString file = path;
    if (info.isDir())
        file = largestPackageImage(path);
    // Only a regular file: a FIFO or a device would block the reader or never end.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return {};
    QImageReader reader(file);
    // Applies the orientation recorded in the file, so a photo taken sideways comes out upright.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The limits below need the size before decoding, so a file whose size cannot be told
    // beforehand is refused.
    if (!size.isValid() || size.isEmpty())
        return {};
    QSize target = size;
    // Centred and tiled pictures are shown at their own pixel size, so shrinking them would change
    // the result. They are left out of the scaling here and refused, not reduced, when over the
    // limit.
    const bool scaledAnyway = fit != PictureFit::centre && fit != PictureFit::tile;
    if (scaledAnyway && covering.isValid() && !covering.isEmpty()) {
        // Twice the covered size keeps detail for the later scaling. For a 1920x1080 screen the
        // bound is 3840x2160, and an 8000x6000 picture is decoded at 3840x2880: expanding keeps
        // both sides at or above the bound.
        const QSize most = covering * 2;
        if (size.width() > most.width() && size.height() > most.height())
            target = size.scaled(most, Qt::KeepAspectRatioByExpanding);
    }
    // Still needed after the step above, which leaves long, thin pictures alone: 20000x1000 on
    // that same screen passes it unchanged and is reduced here to 8192x409.
    if (target.width() > DesktopPictureReader::kMaxSide || target.height() > DesktopPictureReader::kMaxSide) {
        if (!scaledAnyway)
            return {};
        target = target.scaled(DesktopPictureReader::kMaxSide, DesktopPictureReader::kMaxSide,
                               Qt::KeepAspectRatio);
    }
    if (target != size)
        reader.setScaledSize(target);
    return reader.read();
}

DesktopPictureReader::DesktopPictureReader(Options options) : m_options(std::move(options)) {}

std::optional<PictureSetting> DesktopPictureReader::gsettingsBackground(const char* schema,
                                                                        const char* uriKey) const {
    const auto values = readGSettingsStrings(schema, {uriKey, "picture-options"}, m_options.schemaFolder,
                                             m_options.gsettingsKeyfile);
    if (!values)
        return std::nullopt;
    QString uri = values->at(uriKey);
    // GNOME keeps a picture of its own for the dark style.
    if (std::strcmp(schema, "org.gnome.desktop.background") == 0) {
        const auto style = readGSettingsStrings("org.gnome.desktop.interface", {"color-scheme"},
                                                m_options.schemaFolder, m_options.gsettingsKeyfile);
        // Read apart from the first two keys, so that when this gives nothing the ordinary picture
        // still stands.
        const auto dark = readGSettingsStrings(schema, {"picture-uri-dark"}, m_options.schemaFolder,
                                               m_options.gsettingsKeyfile);
        if (style && style->at("color-scheme") == "prefer-dark" && dark &&
            !dark->at("picture-uri-dark").isEmpty())
            uri = dark->at("picture-uri-dark");
    }
    return gnomeBackground(uri, values->at("picture-options"));
}

std::optional<PictureSetting> DesktopPictureReader::fileBackground(const QString& relativePath,
                                                                   const QString& outputName,
                                                                   bool plasma) const {
    // With an empty folder the path below would start at the file system's root.
    if (m_options.configHome.isEmpty())
        return std::nullopt;
    const QByteArray contents = readSettingsFile(m_options.configHome + '/' + relativePath);
    if (contents.isEmpty())
        return std::nullopt;
    // The output name matters to Xfce alone; the Plasma choice is made without regard to the
    // screen.
    return plasma ? plasmaBackground(contents) : xfceBackground(contents, outputName);
}

std::optional<PictureSetting> DesktopPictureReader::setting(const QString& outputName) const {
    // The first match wins and GNOME's group comes last, so a value listing both a more particular
    // desktop and GNOME, such as "X-Cinnamon:GNOME", uses the former's schema.
    const QString& current = m_options.currentDesktop;
    if (desktopIs(current, {"CINNAMON", "X-CINNAMON"}))
        return gsettingsBackground("org.cinnamon.desktop.background", "picture-uri");
    if (desktopIs(current, {"MATE"}))
        return gsettingsBackground("org.mate.background", "picture-filename");
    if (desktopIs(current, {"XFCE"}))
        return fileBackground("xfce4/xfconf/xfce-perchannel-xml/xfce4-desktop.xml", outputName, false);
    if (desktopIs(current, {"KDE"}))
        return fileBackground("plasma-org.kde.plasma.desktop-appletsrc", outputName, true);
    if (desktopIs(current, {"GNOME", "UNITY", "BUDGIE", "PANTHEON", "GNOME-FLASHBACK"}))
        return gsettingsBackground("org.gnome.desktop.background", "picture-uri");
    return std::nullopt;
}

QImage DesktopPictureReader::read(const Screen& screen) const {
    if (screen.area.isEmpty())
        return {};
    if (const auto chosen = setting(screen.outputName)) {
        // A spanned picture stretches over all screens together, so its decoding size must be
        // judged against the whole desktop; one screen's size would leave it too coarse.
        const QSize covering = chosen->fit == PictureFit::span ? screen.desktop.size() : screen.area.size();
        const QImage picture = readPictureFile(chosen->path, chosen->fit, covering);
        if (!picture.isNull())
            return layOutPicture(picture, chosen->fit, screen.area, screen.desktop, kPictureBackground);
    }
    return m_options.readRootPixmap ? rootPixmap(screen.area) : QImage();
}

QImage DesktopPictureReader::rootPixmap(const QRect& area) const {
    // A connection of its own: this runs off the main thread.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even when connecting fails, and that object has to be released
    // too.
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return {};
    }
    // From here on every return closes the connection.
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> owned(connection, &xcb_disconnect);
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_screen_t* root = xcb_setup_roots_iterator(setup).data;
    if (!root)
        return {};
    xcb_pixmap_t pixmap = XCB_NONE;
    for (const char* name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"}) {
        XcbReply<xcb_get_property_reply_t> property(
            xcb_get_property_reply(connection,
                                   xcb_get_property(connection, 0, root->root, internedAtom(connection, name),
                                                    XCB_ATOM_PIXMAP, 0, 1),
                                   nullptr),
            &std::free);
        // One 32-bit unit was requested, so a proper reply holds 4 bytes. Type and length are
        // checked before the value is read as a pixmap id; otherwise the next name is tried.
        if (property && property->type == XCB_ATOM_PIXMAP &&
            xcb_get_property_value_length(property.get()) == 4) {
            pixmap = *static_cast<const xcb_pixmap_t*>(xcb_get_property_value(property.get()));
            break;
        }
    }
    if (pixmap == XCB_NONE)
        return {};
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, pixmap), nullptr), &std::free);
    // A pixmap the setter has since freed gives no geometry.
    if (!geometry || (geometry->depth != 24 && geometry->depth != 32))
        return {};
    // The server refuses a request that reaches outside the pixmap, so only the shared part is
    // asked for. A 1920-wide screen starting at x 1920 over a 3000-wide pixmap gives a part 1080
    // wide.
    const QRect part = area.intersected(QRect(0, 0, geometry->width, geometry->height));
    if (part.isEmpty() || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return {};
    XcbReply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap,
                                          std::int16_t(part.x()), std::int16_t(part.y()),
                                          std::uint16_t(part.width()), std::uint16_t(part.height()), ~0u),
                            nullptr),
        &std::free);
    // The length is checked before the data is wrapped as 4 bytes per pixel; a server that packs
    // pixels tighter fails here instead of being read past the end.
    const qsizetype bytes = image ? xcb_get_image_data_length(image.get()) : 0;
    if (!image || bytes < qsizetype(part.width()) * part.height() * 4)
        return {};
    // Depth 24 and 32 come as 32-bit pixels, rows padded to 32 bits: the layout of RGB32.
    const QImage view(xcb_get_image_data(image.get()), part.width(), part.height(), part.width() * 4,
                      QImage::Format_RGB32);
    // The view borrows the reply's memory, which is freed on return, so the pixels are copied into
    // an image with its own. Where the pixmap does not reach, the background colour stays.
    QImage laid(area.size(), QImage::Format_RGB32);
    laid.fill(kPictureBackground);
    // Part and area share the pixmap's coordinates, so subtracting the area's origin gives the row
    // and column in the result; the column is multiplied by 4 to count bytes.
    for (int y = 0; y < part.height(); ++y)
        std::memcpy(laid.scanLine(part.y() - area.y() + y) + (part.x() - area.x()) * 4, view.constScanLine(y),
                    std::size_t(part.width()) * 4);
    return laid;
}

} // namespace orbel::platform::linuxbackend
