#pragma once

#include <QPainter>
#include <QRect>

#include <algorithm>

namespace orbel {

// Qt's raster engine hands a drawing more than about a hundred rows tall to its thread pool in
// parts. For something the size of a loupe, waking the pool and waiting for it costs more than
// the drawing itself (four to five times the processor time, measured), so such drawings are made
// in bands short enough to stay on the calling thread. `draw` is called once a band with the
// painter clipped to it, in place of the painter's own clip (a clip `draw` sets must intersect
// the band's); the painter's state is given back afterwards.
template <typename Draw> void drawInBands(QPainter& painter, const QRect& area, Draw&& draw) {
    constexpr int kBandRows = 64;
    painter.save();
    for (int top = area.top(); top <= area.bottom(); top += kBandRows) {
        painter.setClipRect(
            QRect(area.left(), top, area.width(), std::min(kBandRows, area.bottom() + 1 - top)));
        draw();
    }
    painter.restore();
}

} // namespace orbel
