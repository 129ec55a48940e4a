#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

#include <optional>

namespace orbel::platform::linuxbackend {

// How a desktop lays its picture on a screen.
enum class PictureFit {
    fill,    // scaled to cover the screen, centred, the excess cut off
    fit,     // scaled to lie whole on the screen, centred, the rest in the background colour
    stretch, // scaled to the screen's shape
    centre,  // at its own size, centred
    tile,    // at its own size, repeated from the top-left corner
    span,    // scaled to cover every screen together, each showing its part
};

// The picture a desktop's settings name and how they lay it out.
struct PictureSetting {
    QString path;
    PictureFit fit = PictureFit::fill;

    bool operator==(const PictureSetting&) const = default;
};

// GNOME's and its relatives' settings: the "picture-uri" (a file: link or a path) and the
// "picture-options" word. None for an empty link, a link of another kind, or "none".
std::optional<PictureSetting> gnomeBackground(const QString& uri, const QString& options);

// Xfce's desktop channel file (xfce4-desktop.xml): the picture of the first workspace of the
// monitor with that output name, else of the first monitor the file lists. Its "image-style":
// 0 none, 1 centred, 2 tiled, 3 stretched, 4 scaled, 5 zoomed, 6 spanning.
std::optional<PictureSetting> xfceBackground(const QByteArray& channelFile, const QString& monitor);

// Plasma's applets file (plasma-org.kde.plasma.desktop-appletsrc): the first desktop
// containment's image wallpaper, its "Image" and "FillMode" (0 stretch, 1 fit, 2 fill, 3 tile,
// 6 centre).
std::optional<PictureSetting> plasmaBackground(const QByteArray& appletsFile);

// The screen's part of the picture laid out by `fit`, `screen` and `desktop` (every screen
// together) in the same pixels; what the picture does not cover is `background`.
QImage layOutPicture(const QImage& picture, PictureFit fit, const QRect& screen, const QRect& desktop,
                     const QColor& background);

} // namespace orbel::platform::linuxbackend
