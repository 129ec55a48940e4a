#pragma once

#include "SpaceShortcut.h"

#include "Platform/Handle.h"
#include "Platform/InputMonitors.h"
#include "Platform/Spaces.h"
#include "Platform/SystemShortcuts.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace orbel {
class AppContext;
class HotKeyCenter;
} // namespace orbel

namespace orbel::platform {
class PreferenceSuite;
}

namespace orbel::spaces {

// The engine of the Space tool: takes the desktop's Space shortcuts and the touchpad's
// horizontal swipes before the desktop acts on them and switches at once instead, follows an
// application that becomes active to its Space, and jumps to a Space on request. Where it
// cannot do better (an overview showing, a layout it cannot read) it leaves the event to the
// desktop. The program's one is context.model<SpaceSwitcher>(). Main thread only.
class SpaceSwitcher {
public:
    using Disposition = platform::InputMonitors::Disposition;

    struct Stats {
        int switched = 0;
        int followed = 0;
        int edge = 0;
        int unknownLayout = 0;
        int overview = 0;
        friend bool operator==(const Stats&, const Stats&) = default;
    };
    enum class Outcome { switched, edge, unknownLayout };

    explicit SpaceSwitcher(AppContext& context);
    ~SpaceSwitcher();
    SpaceSwitcher(const SpaceSwitcher&) = delete;
    SpaceSwitcher& operator=(const SpaceSwitcher&) = delete;

    // Written by the model.
    bool keyboardEnabled = false;
    bool trackpadEnabled = false;
    bool followEnabled = false;
    // The desktop's own keys, as readSystemShortcuts() last found them.
    SpaceShortcut::Pair shortcuts;
    platform::SystemShortcuts::DesktopSwitching desktop;
    // Swaps the direction of the augmented gesture encoding.
    bool invertDirection = false;
    // Called after every switch made.
    std::function<void()> onSwitch;

    const Stats& stats() const { return m_stats; }
    int tapTimeouts() const { return m_tapTimeouts; }
    bool hasKeyTap() const { return m_keyTap.has_value(); }
    bool hasGestureTap() const { return m_gestureTap.has_value(); }
    // The shortcuts another program holds; they were not taken at the last sync.
    const std::vector<SpaceShortcut>& refusedShortcuts() const { return m_refusedShortcuts; }
    // Chosen once per switcher from TAVRIN_FORCE_SWIPE_AUGMENTATION and the system's version.
    bool needsAugmentation() const { return m_needsAugmentation; }

    // The desktop's keys and how it switches, afresh; while they are taken over, the keys as
    // they were before.
    void readSystemShortcuts();
    // Whether the desktop already switches at once by its own keys, which are then left to it.
    bool leavesKeysToDesktop() const { return !desktop.animates; }
    // Whether the desktop's own keys are switched off for ours right now.
    bool hasTakenOverKeys() const { return m_takenOver.has_value(); }

    // Makes or drops each tap so that it exists exactly while wanted and permitted. The key tap
    // takes over the desktop's keys (switching them off there) and gives them back when dropped.
    void sync();
    // Follows activated applications while followEnabled, else stops.
    void syncFollow();
    // Drops taps that stopped working, then sync().
    void revive();
    // Whether a tap that is wanted and permitted is not held (another program held its keys at
    // the last sync, the server refused it): only then can revive() change anything.
    bool missesATap() const;

    // One step on the display under the pointer.
    Outcome switchSpace(bool right);
    // To the 0-based Space on the display under the pointer, in one go.
    void go(int index);

    // What the taps see.
    Disposition keyEvent(const platform::InputMonitors::KeyTapEvent& event);
    Disposition gestureEvent(platform::GestureEvent& event);

private:
    struct FollowTarget {
        std::uint64_t space = 0;
        double time = 0;
    };

    bool wantsKeyTap(bool permitted) const;
    bool wantsGestureTap(bool permitted) const;
    void removeKeyTap();
    void takeOverKeys();
    void giveBackKeys();
    void removeGestureTap();
    void clearGesture();
    // Ends the tracking so that the rest of a swipe reaches the desktop.
    Disposition giveBackGesture();
    void tapDisabled(bool timeout, const QString& tapName);
    void post(const QString& display, int from, int to);
    static bool layoutReadable();
    bool jump(std::uint64_t space);
    void appActivated(qint64 pid);
    void spaceDidChange();
    double now() const;
    void log(const QString& message) const;

    qint64 m_ownPid = 0;
    bool m_needsAugmentation = false;
    Stats m_stats;
    int m_tapTimeouts = 0;
    std::optional<platform::Handle> m_keyTap;
    // The desktop's "79" and "81" entries as they were before the take-over.
    std::optional<QVariantMap> m_takenOver;
    std::shared_ptr<platform::PreferenceSuite> m_defaults;
    // The keys taken, kept from the other tools' shortcuts while taken.
    HotKeyCenter& m_hotKeys;
    std::optional<platform::Handle> m_reservation;
    std::optional<platform::Handle> m_gestureTap;
    std::vector<SpaceShortcut> m_refusedShortcuts;
    bool m_keyTapFailureLogged = false;
    bool m_gestureTapFailureLogged = false;
    std::set<std::int64_t> m_swallowedKeys;
    bool m_swipeTracking = false;
    int m_swipeSign = 0;
    double m_swipeExtreme = 0;
    std::optional<platform::Handle> m_activationObserver;
    std::optional<platform::Handle> m_spaceChangeObserver;
    std::optional<platform::Handle> m_mouseDownObserver;
    double m_lastMouseDown = -std::numeric_limits<double>::infinity();
    double m_lastManualSwitch = -std::numeric_limits<double>::infinity();
    qint64 m_lastFollowedPID = -1;
    double m_lastFollowedTime = -std::numeric_limits<double>::infinity();
    std::optional<FollowTarget> m_followTarget;
};

} // namespace orbel::spaces
