#include "OverlayWindowPool.h"

namespace orbel::vistrel {

OverlayWindow* OverlayWindowPool::take(const FrozenDisplay& display, OverlaySession& session) {
    OverlayWindow* window = ScreenWindowPool::take(display.displayId);
    window->attach(display, session);
    return window;
}

} // namespace orbel::vistrel
