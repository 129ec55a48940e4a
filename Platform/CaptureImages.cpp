/*
 * Maps between screen space, where y grows upwards, and the pixels of a display's still, where y
 * grows downwards from the top edge. Cutting a window picks one display, finds the pixels through
 * pixelRect and reports the frame those pixels cover. The cursor is instead painted into each
 * still it touches, changing the stills in place.
 */
#include "CaptureImages.h"

#include <QPainter>

#include <cmath>

namespace orbel::platform::capture {

namespace {
// Points times a fractional scale land a hair off whole pixels; that must not add a pixel.
constexpr double kPixelTolerance = 1e-6;

// The upper edge is y plus height because y grows upwards; QRectF's own top() would give the lower
// one.
double topOf(const QRectF& frame) {
    return frame.y() + frame.height();
}

QSize stillSize(const CaptureDisplay& display) {
    return QSize(static_cast<int>(std::lround(display.frame.width() * display.pixelScale)),
                 static_cast<int>(std::lround(display.frame.height() * display.pixelScale)));
}

double overlapArea(const QRectF& a, const QRectF& b) {
    const QRectF common = a.intersected(b);
    return common.isEmpty() ? 0.0 : common.width() * common.height();
}
} // namespace

std::vector<CaptureDisplay> displaysOf(const Screens& screens) {
    std::vector<CaptureDisplay> result;
    for (const Screen& screen : screens.screens())
        result.push_back(CaptureDisplay{screen.id, screen.frame, screen.scale});
    return result;
}

QRect pixelRect(const CaptureDisplay& display, const QRectF& frame) {
    const double s = display.pixelScale;
    const QRectF& d = display.frame;
    const double left = (frame.x() - d.x()) * s;
    const double right = (frame.x() + frame.width() - d.x()) * s;
    // Distances are measured down from the display's upper edge. On a 1000 by 800 display at the
    // origin with scale 2, a frame at (10.25, 700) sized 100 by 50 spans 20.5 to 220.5 across and
    // 100 to 200 down, giving x 20, y 100, 201 by 100 pixels.
    const double top = (topOf(d) - topOf(frame)) * s;
    const double bottom = (topOf(d) - frame.y()) * s;
    const QSize size = stillSize(display);
    // The tolerance works inwards on both edges: 149.9999999 starts at pixel 150, and 300.0000001
    // ends at 300.
    const int x0 = std::max(0, static_cast<int>(std::floor(left + kPixelTolerance)));
    const int y0 = std::max(0, static_cast<int>(std::floor(top + kPixelTolerance)));
    const int x1 = std::min(size.width(), static_cast<int>(std::ceil(right - kPixelTolerance)));
    const int y1 = std::min(size.height(), static_cast<int>(std::ceil(bottom - kPixelTolerance)));
    if (x1 <= x0 || y1 <= y0)
        return QRect();
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

std::optional<WindowStill> cutWindow(const std::vector<DisplayStill>& displays, const CaptureWindow& window,
                                     bool includeDecorations) {
    const QRectF wanted = includeDecorations ? window.outerFrame() : window.frame;
    const DisplayStill* best = nullptr;
    double bestArea = 0.0;
    for (const DisplayStill& still : displays) {
        const double area = overlapArea(wanted, still.display.frame);
        // Strictly greater, so a display without overlap is never chosen and the earlier of two
        // equal ones wins.
        if (area > bestArea) {
            best = &still;
            bestArea = area;
        }
    }
    if (!best)
        return std::nullopt;
    const QRect pixels = pixelRect(best->display, wanted);
    if (pixels.isEmpty())
        return std::nullopt;
    const double s = best->display.pixelScale;
    const QRectF& d = best->display.frame;
    WindowStill result;
    result.image = best->image.copy(pixels);
    result.pixelScale = s;
    // Worked back from whole pixels, so it can differ slightly from the wanted frame: 201 pixels
    // at scale 2 are 100.5 wide.
    result.frame = QRectF(d.x() + pixels.x() / s, topOf(d) - (pixels.y() + pixels.height()) / s,
                          pixels.width() / s, pixels.height() / s);
    return result;
}

void drawCursor(std::vector<DisplayStill>& displays, const CursorImage& cursor) {
    if (cursor.image.isNull())
        return;
    for (DisplayStill& still : displays) {
        const double s = still.display.pixelScale;
        const QRectF& d = still.display.frame;
        // Floor, not a plain cast: a pointer just left of the display at -0.5 must land on pixel
        // -1, not 0.
        const QPoint pointer(static_cast<int>(std::floor((cursor.location.x() - d.x()) * s)),
                             static_cast<int>(std::floor((topOf(d) - cursor.location.y()) * s)));
        const QRect placed(pointer - cursor.hotspot, cursor.image.size());
        // Tests the whole picture, not the pointer, so a cursor straddling two displays is drawn
        // on both.
        if (!placed.intersects(still.image.rect()))
            continue;
        QPainter painter(&still.image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(placed.topLeft(), cursor.image);
    }
}

} // namespace orbel::platform::capture
