/*
 * Builds captures from the simulated screens and window table, filling in a plain picture where a
 * display has none. The content query, the freeze and the stream start all ask for a refusal
 * first, before they count or build anything. Freezing runs its hook and only then lists displays
 * and windows, so the still shows what the hook changed.
 */
#include "SimScreenCapture.h"

#include "../CaptureImages.h"

#include <algorithm>
#include <cmath>

namespace orbel::platform::sim {

SimScreenCapture::SimScreenCapture(std::shared_ptr<SimScreens> screens, std::shared_ptr<SimWindows> windows,
                                   std::shared_ptr<Permissions> permissions, std::shared_ptr<AppInfo> appInfo)
    : m_screens(std::move(screens)), m_windows(std::move(windows)), m_permissions(std::move(permissions)),
      m_appInfo(std::move(appInfo)) {}

// An empty result means go ahead. It is a template so that the failure comes in the caller's own
// result type.
template <typename T> std::optional<Captured<T>> SimScreenCapture::refusal() {
    if (!m_permissions->screenCaptureAllowed())
        return Captured<T>::failed(CaptureFailure::notPermitted, "A captura de tela não foi permitida.");
    if (nextFailure) {
        // The exchange clears the failure as it is read, so it hits one call only: whichever of
        // the three entry points comes next. A permission refusal returns earlier and leaves it
        // waiting.
        auto [failure, message] = *std::exchange(nextFailure, std::nullopt);
        return Captured<T>::failed(failure, message);
    }
    return std::nullopt;
}

Captured<ShareableContent> SimScreenCapture::shareableContent() {
    if (auto refused = refusal<ShareableContent>())
        return *refused;
    ShareableContent content;
    content.displays = capture::displaysOf(*m_screens);
    for (const SimWindows::Window& w : m_windows->windows) {
        // Windows of the app's own process are left out, so they appear neither in the content nor
        // in a freeze.
        if (w.pid != m_appInfo->processId())
            content.windows.push_back(
                CaptureWindow{w.id, w.pid, w.title, w.frame, w.decorations, w.onScreen, w.layer, w.opacity});
    }
    return Captured<ShareableContent>::success(std::move(content));
}

Captured<FrozenScreens> SimScreenCapture::freeze(const FreezeOptions& options) {
    if (auto refused = refusal<FrozenScreens>())
        return *refused;
    // Refused freezes are not counted, but one that later finds no display is.
    ++freezes;
    if (whileFreezing)
        whileFreezing();
    auto content = shareableContent();
    FrozenScreens frozen;
    for (const CaptureDisplay& display : content->displays) {
        QImage image;
        // A picture given by the test is used as it is, with no scaling to the display.
        if (auto it = images.find(display.id); it != images.end()) {
            image = it->second;
        } else {
            // A 1440 × 900 frame at pixel scale 2 becomes 2880 × 1800 pixels. Fractional sizes are
            // rounded to the nearest pixel, so 1366 at 1.25, or 1707.5, gives 1708.
            image = QImage(static_cast<int>(std::lround(display.frame.width() * display.pixelScale)),
                           static_cast<int>(std::lround(display.frame.height() * display.pixelScale)),
                           QImage::Format_RGB32);
            image.fill(fill);
        }
        frozen.displays.push_back(DisplayStill{display, image});
    }
    if (frozen.displays.empty())
        return Captured<FrozenScreens>::failed(CaptureFailure::noDisplay,
                                               "Nenhuma tela disponível para capturar.");
    // The cursor comes after the loop because drawing takes the whole list of stills, and the
    // pointer is read here, after the hook has run.
    if (options.includeCursor)
        capture::drawCursor(frozen.displays, {cursorImage, cursorHotspot, m_screens->pointerLocation()});
    frozen.windows = content->windows;
    return Captured<FrozenScreens>::success(std::move(frozen));
}

Captured<std::shared_ptr<FrameStream>>
SimScreenCapture::startStream(const StreamOptions& options, std::shared_ptr<SerialQueue> queue,
                              std::function<void(const StreamFrame&)> sink) {
    if (auto refused = refusal<std::shared_ptr<FrameStream>>())
        return *refused;
    const auto displays = capture::displaysOf(*m_screens);
    // An unknown display id fails before a stream is made, so nothing is added to the list.
    if (std::none_of(displays.begin(), displays.end(),
                     [&](const CaptureDisplay& display) { return display.id == options.displayId; }))
        return Captured<std::shared_ptr<FrameStream>>::failed(CaptureFailure::noDisplay,
                                                              "Nenhuma tela disponível para capturar.");
    auto stream = std::make_shared<SimFrameStream>(options, std::move(queue), std::move(sink));
    // The list shares ownership, so a test can still inspect a stream after the caller has let go
    // of it.
    streams.push_back(stream);
    return Captured<std::shared_ptr<FrameStream>>::success(stream);
}

int SimScreenCapture::runningStreams() const {
    // Stopped streams stay in the list, so each one is asked for its state.
    return static_cast<int>(
        std::count_if(streams.begin(), streams.end(), [](const auto& stream) { return stream->running(); }));
}

} // namespace orbel::platform::sim
