#pragma once

#include "OverlayWindow.h"

#include "OrbelCore/ScreenWindowPool.h"

namespace orbel::vistrel {

class OverlaySession;
struct FrozenDisplay;

// The overlays in the program's full-screen windows, kept between captures, so a capture paints
// into memory that is already there. Main thread only.
class OverlayWindowPool : public ScreenWindowPool<OverlayWindow> {
public:
    using ScreenWindowPool::ScreenWindowPool;
    // A hidden window showing `display` for `session`; none while another tool holds the screen.
    OverlayWindow* take(const FrozenDisplay& display, OverlaySession& session);
};

} // namespace orbel::vistrel
