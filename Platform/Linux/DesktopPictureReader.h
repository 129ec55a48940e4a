#pragma once

#include "DesktopPictureSettings.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <optional>

namespace orbel::platform::linuxbackend {

// Reads the picture the running desktop shows behind a screen's windows. Slow (settings, files,
// the X server): meant for a worker thread; nothing in it touches Qt's GUI objects.
class DesktopPictureReader {
public:
    struct Options {
        // $XDG_CURRENT_DESKTOP: which desktop's settings are read first.
        QString currentDesktop;
        // $XDG_CONFIG_HOME: where Xfce's and Plasma's files are.
        QString configHome;
        // For tests: a folder of compiled GSettings schemas and a keyfile holding the values;
        // empty for the desktop's own.
        QString schemaFolder;
        QString gsettingsKeyfile;
        // Whether an X server's root pixmap (set by feh, nitrogen, hsetroot…) may be read.
        bool readRootPixmap = true;
    };

    // One screen: its output's name, its area and the area of every screen together, in the
    // X server's pixels.
    struct Screen {
        QString outputName;
        QRect area;
        QRect desktop;
    };

    explicit DesktopPictureReader(Options options);

    // The screen's picture laid out as the desktop lays it; null when none can be read.
    QImage read(const Screen& screen) const;

    // What the desktop's settings name, in the order of the desktops that may be running.
    std::optional<PictureSetting> setting(const QString& outputName) const;

    // The largest picture decoded, on either side: larger ones are read scaled down.
    static constexpr int kMaxSide = 8192;

private:
    std::optional<PictureSetting> gsettingsBackground(const char* schema, const char* uriKey) const;
    std::optional<PictureSetting> fileBackground(const QString& relativePath, const QString& outputName,
                                                 bool plasma) const;
    QImage rootPixmap(const QRect& area) const;

    Options m_options;
};

// The picture file at `path` decoded, no larger than `kMaxSide` on either side, or scaled down to
// no more than twice `covering` where the layout scales it anyway; null when it is not a regular
// file or does not decode. A Plasma wallpaper package (a folder) gives its largest image.
QImage readPictureFile(const QString& path, PictureFit fit, const QSize& covering);

} // namespace orbel::platform::linuxbackend
