#pragma once

#include "../Screens.h"

#include <QObject>
#include <QScreen>

#include <memory>

namespace orbel::platform::linuxbackend {

// Qt's screens, converted to screen space. The visible frame is what the desktop leaves free
// of panels (on X11 the screen cut by the single EWMH work area, and by the panels along its
// edges that reserve no room, such as a tray host).
class WorkAreaWatcher;

// The screens are read once and kept: reading them asks the server about every window's struts,
// and the pointer's followers ask at every move. They are read again only once Qt tells of a
// screen that came, went or changed, or the window manager of a change in the work areas.
class LinuxScreens : public Screens {
public:
    LinuxScreens();
    ~LinuxScreens() override;

    std::vector<Screen> screens() const override;
    std::optional<Screen> mainScreen() const override;
    QPointF pointerLocation() const override;
    bool anyMouseButtonPressed() const override;
    // Qt follows the RandR outputs: a screen comes or goes with a connected output.
    Handle observeChanges(std::function<void()> changed) override;

protected:
    QRect primaryGeometryInQt() const override;

private:
    std::vector<Screen> readScreens() const;
    // Starts following what the kept screens depend on; false where a change could go unseen.
    bool follow() const;
    void followQtScreen(QScreen* screen) const;

    mutable std::optional<std::vector<Screen>> m_known;
    mutable std::optional<bool> m_following;
    mutable std::unique_ptr<WorkAreaWatcher> m_workAreas;
    mutable std::unique_ptr<QObject> m_qtScreens;
};

} // namespace orbel::platform::linuxbackend
