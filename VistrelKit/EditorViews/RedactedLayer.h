#pragma once

#include "VistrelKit/Editor/Annotation.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

namespace orbel::vistrel {

class RedactionCache;

// The capture with its redactions drawn on, in the canvas's device pixels. Scaling a large blur or
// pixelation onto the screen costs more than a frame, so a redraw blits this layer and draws only
// the marks above it; the layer is made again only when the image, a redaction, the size or the
// scale changes. Main thread only.
class RedactedLayer {
public:
    // Beyond this many pixels (deep zoom) no layer is kept: the canvas draws as it always did.
    static constexpr qint64 kMaxPixels = qint64(4096) * 4096;

    struct Source {
        QImage base;
        double pixelScale = 1;
        QList<Annotation> annotations;
        // Where the image lies, in points, and device pixels per point.
        QRectF imageBounds;
        double deviceScale = 1;
        bool smooth = true;
    };

    // The layer for `source`, one pixel per device pixel, made when anything it shows changed;
    // null when it would be larger than kMaxPixels.
    const QImage* layer(const Source& source, RedactionCache& cache);

    // How many times a layer was made; a redraw that only moves a mark makes none.
    int made() const { return m_made; }

private:
    static QString key(const Source& source);

    QString m_key;
    QImage m_image;
    int m_made = 0;
};

} // namespace orbel::vistrel
