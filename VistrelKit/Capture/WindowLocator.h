#pragma once

#include "WindowInfo.h"

#include "Platform/ScreenCapture.h"

#include <QPointF>

#include <optional>
#include <vector>

// The windows a capture can pick, front to back, and which one lies under a point.
namespace orbel::vistrel::windowlocator {

// The capturable windows on screen now.
std::vector<WindowInfo> onScreenWindows();
// The capturable ones among windows the platform listed (for instance at a freeze): ordinary
// application windows of other processes, at least 24 × 24 points, not (nearly) transparent.
std::vector<WindowInfo> capturable(const std::vector<platform::CaptureWindow>& listed);

// The first window of the list whose frame holds the point (top-left space); the left and top
// edges are inside, the right and bottom ones outside.
std::optional<WindowInfo> windowAt(const QPointF& point, const std::vector<WindowInfo>& windows);

} // namespace orbel::vistrel::windowlocator
