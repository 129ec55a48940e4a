#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <optional>

class QPainter;
class QRectF;

namespace orbel::browser {

class ProfileCache;
struct BrowserTarget;

// How a target shows: its browser's icon, its profile's picture and the name the user knows.
struct TargetFace {
    QIcon appIcon;
    std::optional<QImage> picture;
    QString name;

    // The stored profile name replaces the default label; a label the user changed stays.
    static TargetFace of(const BrowserTarget& target, ProfileCache& cache);
    // Whether the two show the same artwork (the same icon, the same picture or none), so that
    // only their names tell them apart: two profiles of one browser without pictures.
    bool looksLike(const TargetFace& other) const;
};

// The browser's icon, `size` points square; a globe when its entry names no icon.
QPixmap browserIcon(const QString& appPath, int size, qreal devicePixelRatio);

// Paints a profile's picture filling `frame` with rounded corners, cropped evenly on the long side.
void paintRoundedPicture(QPainter& painter, const QImage& picture, const QRectF& frame, qreal radius);

} // namespace orbel::browser
