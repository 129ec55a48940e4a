#include "LastSeenPixels.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace orbel::platform::linuxbackend {

void LastSeenPixels::takeIn(QImage picture, const QRect& where, const QRegion& covered) {
    const QRegion hidden = covered.intersected(where);
    if (where == m_area) {
        // A picture of the whole area becomes the memory; only where ours lay does the old one serve.
        if (!hidden.isEmpty()) {
            QPainter painter(&picture);
            for (const QRect& part : hidden) {
                const QRect local = part.translated(-m_area.topLeft());
                if (m_pixels.isNull())
                    painter.fillRect(local, Qt::black);
                else
                    painter.drawImage(local, m_pixels, local);
            }
        }
        m_pixels = std::move(picture);
        return;
    }
    if (m_pixels.isNull()) {
        m_pixels = QImage(m_area.size(), QImage::Format_RGB32);
        m_pixels.fill(Qt::black);
    }
    QPainter painter(&m_pixels);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& part : QRegion(where).subtracted(hidden))
        painter.drawImage(part.topLeft() - m_area.topLeft(), picture, part.translated(-where.topLeft()));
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
    const QPoint from = part.topLeft() - m_area.topLeft();
    const auto rowBytes = static_cast<std::size_t>(part.width()) * 4;
    for (int y = 0; y < part.height(); ++y)
        std::memcpy(canvas.scanLine(y), m_pixels.constScanLine(from.y() + y) + from.x() * 4, rowBytes);
    return canvas;
}

QRect LastSeenPixels::reachAround(const QRect& focus, const std::vector<QRect>& ownFrames, const QRect& area) {
    QRect around = focus;
    for (const QRect& frame : ownFrames) {
        if (frame.intersects(focus))
            around |= frame;
    }
    const int margin = std::max(around.width(), around.height()) / 2;
    return around.adjusted(-margin, -margin, margin, margin).intersected(area);
}

} // namespace orbel::platform::linuxbackend
