#pragma once

#include <QColor>
#include <QIcon>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace orbel {

// The product's brand mark: one vector shape parsed from absolute path commands, its colours,
// the 18×18 status image and the application icon.
class TavrinMark {
public:
    TavrinMark() = delete;

    static const QColor backgroundTop;
    static const QColor backgroundBottom;
    static const QColor markLeading;
    static const QColor markTrailing;

    // The mark, parsed once; empty when its data does not parse.
    static const QPainterPath& path();
    // Parses absolute M, L, C and Z commands (y down); an empty path when the data is not valid.
    static QPainterPath parse(const QString& data);
    // The mark scaled to fit and centred in `rect`.
    static QPainterPath pathFittedIn(const QRectF& rect);
    static QPainterPath fit(const QPainterPath& path, const QRectF& rect);

    // The monochrome 18×18 status image (a mask the tray colours).
    static QIcon menuBarImage(qreal devicePixelRatio = 1.0);
    // The application icon: gradient square with the mark, `size` points square at `rect`'s centre.
    static void paintIcon(QPainter& painter, const QRectF& rect);
};

} // namespace orbel
