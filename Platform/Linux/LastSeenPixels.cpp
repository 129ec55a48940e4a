#include "LastSeenPixels.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace orbel::platform::linuxbackend {

namespace {
// `from` (a part of `source`) into `target` at `to`, row by row: both RGB32. A painter would hand
// a part taller than about a hundred rows to Qt's thread pool, which costs more than the copy.
void copyPixels(QImage& target, const QPoint& to, const QImage& source, const QRect& from) {
    const auto rowBytes = static_cast<std::size_t>(from.width()) * 4;
    for (int y = 0; y < from.height(); ++y)
        std::memcpy(target.scanLine(to.y() + y) + to.x() * 4,
                    source.constScanLine(from.y() + y) + from.x() * 4, rowBytes);
}
} // namespace

void LastSeenPixels::takeIn(QImage picture, const QRect& where, const QRegion& covered) {
    if (picture.format() != QImage::Format_RGB32)
        picture.convertTo(QImage::Format_RGB32);
    const QRegion hidden = covered.intersected(where);
    if (where == m_area) {
        // A picture of the whole area becomes the memory; only where ours lay does the old one serve.
        for (const QRect& part : hidden) {
            const QRect local = part.translated(-m_area.topLeft());
            if (m_pixels.isNull())
                QPainter(&picture).fillRect(local, Qt::black);
            else
                copyPixels(picture, local.topLeft(), m_pixels, local);
        }
        m_pixels = std::move(picture);
        return;
    }
    if (m_pixels.isNull()) {
        m_pixels = QImage(m_area.size(), QImage::Format_RGB32);
        m_pixels.fill(Qt::black);
    }
    for (const QRect& part : QRegion(where).subtracted(hidden))
        copyPixels(m_pixels, part.topLeft() - m_area.topLeft(), picture, part.translated(-where.topLeft()));
}

QImage LastSeenPixels::picture(const QRect& part, QImage canvas) const {
    // The whole area is shared, not copied: the first change to either copy makes it its own.
    if (part == m_area && !m_pixels.isNull())
        return m_pixels;
    if (canvas.size() != part.size() || canvas.format() != QImage::Format_RGB32)
        canvas = QImage(part.size(), QImage::Format_RGB32);
    if (m_pixels.isNull()) {
        canvas.fill(Qt::black);
        return canvas;
    }
    copyPixels(canvas, QPoint(), m_pixels, part.translated(-m_area.topLeft()));
    return canvas;
}

QRect LastSeenPixels::reachAround(const QRect& focus, const std::vector<QRect>& ownFrames,
                                  const QRect& area) {
    QRect around = focus;
    for (const QRect& frame : ownFrames) {
        if (frame.intersects(focus))
            around |= frame;
    }
    const int margin = std::max(around.width(), around.height()) / 2;
    return around.adjusted(-margin, -margin, margin, margin).intersected(area);
}

} // namespace orbel::platform::linuxbackend
