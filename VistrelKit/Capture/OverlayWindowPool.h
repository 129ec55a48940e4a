#pragma once

#include "OverlayWindow.h"

#include "OrbelCore/ScreenWindowPool.h"

namespace orbel::vistrel {

class OverlaySession;
struct FrozenDisplay;

// The overlay windows, kept between captures, so a capture paints into memory that is already
// there. Main thread only.
class OverlayWindowPool : public ScreenWindowPool<OverlayWindow> {
public:
    // A hidden window showing `display` for `session`.
    OverlayWindow* take(const FrozenDisplay& display, OverlaySession& session);
};

} // namespace orbel::vistrel
