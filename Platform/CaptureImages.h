#pragma once

#include "ScreenCapture.h"
#include "Screens.h"

#include <QPoint>
#include <QPointF>
#include <QRect>

// Picture work shared by the capture backends: where screen-space rectangles fall in a
// display's still, and drawing the cursor in.
namespace orbel::platform::capture {

// The screens as capturable displays, in the same order.
std::vector<CaptureDisplay> displaysOf(const Screens& screens);

// The pixels of the display's still that a screen-space rectangle covers: the origin rounded
// down and the far edges up, cut to the still. Empty when nothing of it lies on the display.
QRect pixelRect(const CaptureDisplay& display, const QRectF& frame);

// The window's frame (with its decorations when asked), cut from the display that shows the
// largest part of it; nullopt when it lies on no display.
std::optional<WindowStill> cutWindow(const std::vector<DisplayStill>& displays, const CaptureWindow& window,
                                     bool includeDecorations);

// The pointer's cursor picture: pixels as the system draws them, the hot spot in those pixels,
// and where the pointer is, in screen space.
struct CursorImage {
    QImage image;
    QPoint hotspot;
    QPointF location;
};

// Draws the cursor over every display still it touches, its hot spot on the pointer.
void drawCursor(std::vector<DisplayStill>& displays, const CursorImage& cursor);

} // namespace orbel::platform::capture
