/*
 * Cuts one window out of an already frozen set of screens; nothing is grabbed anew, so the picture
 * and the window list belong to the same moment.
 */
#include "ScreenCapture.h"

#include "CaptureImages.h"

#include <algorithm>

namespace orbel::platform {

Captured<WindowStill> ScreenCapture::windowStill(const FrozenScreens& frozen, quint64 windowId,
                                                 const WindowStillOptions& options) const {
    const auto window = std::find_if(frozen.windows.begin(), frozen.windows.end(),
                                     [windowId](const CaptureWindow& w) { return w.id == windowId; });
    if (window == frozen.windows.end())
        return Captured<WindowStill>::failed(CaptureFailure::windowGone, "A janela não existe mais.");
    // An empty result means no display's still yielded a cut, so a listed window can fail here
    // too.
    auto still = capture::cutWindow(frozen.displays, *window, options.includeDecorations);
    if (!still)
        return Captured<WindowStill>::failed(CaptureFailure::failed, "A janela não está em nenhuma tela.");
    return Captured<WindowStill>::success(std::move(*still));
}

} // namespace orbel::platform
