#pragma once

#include "Handle.h"
#include "InputMonitors.h"
#include "Windows.h"

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace orbel::platform {

// The identifier a desktop with one display list gives its only display.
inline const QString kMainDisplayIdentifier = QStringLiteral("Main");

// One display's Spaces (virtual desktops), left to right, and the one it shows.
struct SpaceDisplay {
    // The display's UUID, or kMainDisplayIdentifier for the main display.
    QString identifier;
    std::vector<std::uint64_t> spaces;
    std::uint64_t current = 0;
};

// A window as the window system lists it.
struct SpaceWindow {
    WindowId number = 0;
    qint64 pid = 0;
    QString ownerName;
    // 0 for ordinary application windows; nullopt when the system gives none.
    std::optional<int> layer;
    bool onScreen = false;
    std::optional<double> alpha;
    // In the top-left space (origin at the primary screen's top-left corner, y down).
    std::optional<QRectF> bounds;
};

// A synthetic gesture event in the system's own field numbering: the integer and double fields
// it carries, and the bytes appended to its serialised form.
struct SyntheticGesture {
    std::map<int, std::int64_t> integers;
    std::map<int, double> doubles;
    QByteArray appended;

    friend bool operator==(const SyntheticGesture&, const SyntheticGesture&) = default;
};

// One instant switch on a display: from which Space to which (0-based positions) and the
// gesture events that make it where the desktop switches by gesture.
struct SpaceSwitch {
    QString display;
    int from = 0;
    int to = 0;
    std::vector<SyntheticGesture> gestures;
};

// A touchpad gesture event as the system's horizontal dock swipe describes it.
struct GestureEvent {
    enum class Kind { event, disabledByTimeout, disabledByUserInput };
    Kind kind = Kind::event;
    // 30 for the event that carries the swipe, 29 for the plain one that goes with it.
    int type = 30;
    // 23 for a dock swipe.
    int hidType = 23;
    // 1 for horizontal.
    int motion = 1;
    // 1 began, 2 changed, 4 ended, 8 cancelled.
    int phase = 0;
    // Swipe progress, one Space's width per 1.0; its sign is the direction.
    double progress = 0;
    double velocityX = 0;
    double velocityY = 0;
    // Set by the platform alone for events this process sent itself; no other program can set it.
    bool ownEvent = false;
};

// The desktop's Spaces: reading them, switching them at once, and what tells of the user
// changing them.
class Spaces {
public:
    using GestureTap = std::function<InputMonitors::Disposition(GestureEvent&)>;

    virtual ~Spaces() = default;

    // Every display's Spaces in the system's order; empty when they cannot be read.
    virtual std::vector<SpaceDisplay> displays() const = 0;
    // Every window (only the shown ones with `onScreenOnly`), front to back; nullopt when the
    // list cannot be read.
    virtual std::optional<std::vector<SpaceWindow>> windows(bool onScreenOnly) const = 0;
    // The Spaces that hold the window; nullopt when that cannot be read.
    virtual std::optional<std::vector<std::uint64_t>> spacesOfWindow(WindowId window) const = 0;
    // Whether Mission Control's kind of overview of all windows is showing.
    virtual bool overviewIsOpen() const = 0;
    // Whether the desktop tells when its overview shows; where it does not, overviewIsOpen()
    // always answers false.
    virtual bool knowsOverview() const = 0;

    // Makes the switch at once, without animation.
    virtual void post(const SpaceSwitch& request) = 0;
    // Whether post() plays the request's gestures (whose direction the system may read swapped)
    // rather than asking for the Space by its number, which cannot go the wrong way.
    virtual bool switchesByGesture() const = 0;

    // Tells on the main thread, with its process, each time another application becomes active.
    virtual Handle observeActivations(std::function<void(qint64 pid)> observer) = 0;
    // Tells on the main thread each time the current Space changes, whoever changed it.
    virtual Handle observeSpaceChanges(std::function<void()> observer) = 0;

    // Whether the system delivers touchpad swipes that can be taken before it acts on them.
    virtual bool gesturesAvailable() const = 0;
    // Shows the tap every swipe event before the system acts on it; a swallowed event does
    // nothing. Nullopt when swipes cannot be taken here.
    virtual std::optional<Handle> tapGestures(GestureTap tap) = 0;
};

} // namespace orbel::platform
