/*
 * Takes the overlay kept for a display and attaches it to one capture, passing a null result on.
 */
#include "OverlayWindowPool.h"

namespace orbel::vistrel {

OverlayWindow* OverlayWindowPool::take(const FrozenDisplay& display, OverlaySession& session) {
    OverlayWindow* window = ScreenWindowPool::take(display.displayId, display.screenFrame);
    if (window)
        window->attach(display, session);
    return window;
}

} // namespace orbel::vistrel
