#pragma once

#include "../Spaces.h"
#include "X11EventStream.h"

#include <memory>

namespace orbel::platform {
class Log;
}

namespace orbel::platform::linuxbackend {

class GnomeShellOverview;

// The window manager's virtual desktops (EWMH) as the Spaces of one display "Main", numbered
// from 1 (_NET_NUMBER_OF_DESKTOPS, _NET_CURRENT_DESKTOP, each window's _NET_WM_DESKTOP, where
// 0xFFFFFFFF means every desktop). A switch is a _NET_CURRENT_DESKTOP request sent on our own
// connection; the manager changes desktop at once, without animation. Activations and desktop
// changes come from the root window's properties, watched on a connection of their own from the
// first observer or the first reading on. While watched, the desktops are read from the server
// once and then only after it reports a change, so a reading costs no round trip.
class X11Spaces : public Spaces {
public:
    // `overview` tells where the desktop publishes its overview (GNOME Shell); none elsewhere.
    explicit X11Spaces(std::shared_ptr<Log> log, std::shared_ptr<GnomeShellOverview> overview = nullptr);
    ~X11Spaces() override;

    std::vector<SpaceDisplay> displays() const override;
    std::optional<std::vector<SpaceWindow>> windows(bool onScreenOnly) const override;
    std::optional<std::vector<std::uint64_t>> spacesOfWindow(WindowId window) const override;
    // EWMH has no overview of all windows; GNOME Shell tells of its own.
    bool overviewIsOpen() const override;
    bool knowsOverview() const override { return m_overview != nullptr; }
    void post(const SpaceSwitch& request) override;
    // _NET_CURRENT_DESKTOP names the desktop.
    bool switchesByGesture() const override { return false; }
    Handle observeActivations(std::function<void(qint64 pid)> observer) override;
    Handle observeSpaceChanges(std::function<void()> observer) override;
    bool gesturesAvailable() const override;
    std::optional<Handle> tapGestures(GestureTap tap) override;

private:
    struct Watch;
    void ensureWatching() const;

    std::shared_ptr<Log> m_log;
    std::shared_ptr<GnomeShellOverview> m_overview;
    std::shared_ptr<Watch> m_watch;
};

} // namespace orbel::platform::linuxbackend
