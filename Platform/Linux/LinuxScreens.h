#pragma once

#include "../Screens.h"

namespace orbel::platform::linuxbackend {

// Qt's screens, converted to screen space. The visible frame is what the desktop leaves free
// of panels (on X11 the screen cut by the single EWMH work area, and by the panels along its
// edges that reserve no room, such as a tray host).
class LinuxScreens : public Screens {
public:
    std::vector<Screen> screens() const override;
    std::optional<Screen> mainScreen() const override;
    QPointF pointerLocation() const override;
    bool anyMouseButtonPressed() const override;
    // Qt follows the RandR outputs: a screen comes or goes with a connected output.
    Handle observeChanges(std::function<void()> changed) override;

protected:
    QRect primaryGeometryInQt() const override;
};

} // namespace orbel::platform::linuxbackend
