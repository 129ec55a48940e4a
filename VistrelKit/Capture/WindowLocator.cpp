/*
 * Picks out the windows a capture may take and finds the one under a point. onScreenWindows asks
 * the platform for its current list and hands it to capturable, which filters it, looks up
 * application names and converts the frames; windowAt then searches such a result. No state is
 * kept between calls. The order of the platform's list is carried through unchanged, because
 * windowAt settles overlaps by taking the first hit.
 */
#include "WindowLocator.h"

#include "ScreenGeometry.h"

#include "Platform/AppInfo.h"
#include "Platform/Services.h"
#include "Platform/Workspace.h"

#include <map>

namespace orbel::vistrel::windowlocator {

namespace {
constexpr double kMinimumSide = 24.0;
constexpr double kInvisibleOpacity = 0.01;

bool isCapturable(const platform::CaptureWindow& window, qint64 ownPid) {
    if (window.layer != 0 || window.pid == ownPid || !window.onScreen)
        return false;
    const QRectF frame = window.outerFrame();
    if (frame.width() < kMinimumSide || frame.height() < kMinimumSide)
        return false;
    // A window whose opacity the platform does not report counts as visible.
    return !window.opacity || *window.opacity > kInvisibleOpacity;
}
} // namespace

std::vector<WindowInfo> capturable(const std::vector<platform::CaptureWindow>& listed) {
    const qint64 ownPid = platform::service<platform::AppInfo>().processId();
    // One lookup per application: a browser lists many windows.
    std::map<qint64, QString> names;
    std::vector<WindowInfo> result;
    for (const platform::CaptureWindow& window : listed) {
        if (!isCapturable(window, ownPid))
            continue;
        // A failed lookup is stored too, as an empty name, so it is not repeated for the
        // application's other windows.
        auto name = names.find(window.pid);
        if (name == names.end()) {
            const auto app = platform::service<platform::Workspace>().runningApplication(window.pid);
            name = names.emplace(window.pid, app ? app->name : QString()).first;
        }
        result.push_back(WindowInfo{static_cast<quint32>(window.id), static_cast<qint32>(window.pid),
                                    geometry::topLeftRect(window.outerFrame()), name->second, window.title});
    }
    return result;
}

std::vector<WindowInfo> onScreenWindows() {
    const auto content = platform::service<platform::ScreenCapture>().shareableContent();
    // A failed query gives an empty list, which callers can't tell from a screen without windows.
    return content ? capturable(content->windows) : std::vector<WindowInfo>{};
}

std::optional<WindowInfo> windowAt(const QPointF& point, const std::vector<WindowInfo>& windows) {
    for (const WindowInfo& window : windows) {
        const QRectF& f = window.frame;
        // With half-open edges, two windows that meet at x = 100 never both hold a point there: it
        // belongs to the right one.
        if (point.x() >= f.left() && point.x() < f.x() + f.width() && point.y() >= f.top() &&
            point.y() < f.y() + f.height())
            return window;
    }
    return std::nullopt;
}

} // namespace orbel::vistrel::windowlocator
