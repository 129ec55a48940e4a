/*
 * Switches Spaces on a key press, a trackpad swipe, a direct request or the activation of an
 * application; each path reads the layout anew and ends in post. sync matches the key and gesture
 * taps to the settings and the permission, and syncFollow does the same for the observers. While
 * the key tap is held, the desktop's two shortcuts are switched off and their originals kept in
 * memory and in the preferences, so dropping the tap must also give them back. The times of
 * switches, clicks and follows decide when an activation is left alone.
 */
#include "SpaceSwitcher.h"

#include "DockSwipe.h"
#include "SpaceLayout.h"
#include "SpacesInfo.h"
#include "SpacesSystemState.h"

#include "OrbelCore/AppContext.h"
#include "OrbelCore/HotKeyCenter.h"
#include "Platform/AppInfo.h"
#include "Platform/Log.h"
#include "Platform/Preferences.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <algorithm>
#include <cmath>

namespace orbel::spaces {

namespace {

using platform::InputMonitors;
using KeyKind = InputMonitors::KeyTapEvent::Kind;
using GestureKind = platform::GestureEvent::Kind;

constexpr char kLogCategory[] = "Espaços";
// A swipe switches first at a progress of 0.05 either way; after that, coming back by 0.2 from the
// farthest point switches the other way.
constexpr double kFirstSwitchProgress = 0.05;
constexpr double kReversal = 0.2;
// These spans are in seconds of the scheduler's uptime, the clock that now() reads.
constexpr double kFollowRepeatSeconds = 0.3;
constexpr double kManualQuietSeconds = 0.3;
constexpr double kClickSeconds = 0.5;
constexpr double kFollowTargetSeconds = 1.5;

// A map under this key means that the desktop's keys have still to be given back; it outlives the
// process on purpose.
constexpr char kTakenOverKey[] = "desktopKeysTakenOver";
// The same ids that SpaceShortcut::fromHotKeys reads. They must stay in step, or keys would be
// switched off that are not the ones served.
const QString kSwitchIds[] = {QStringLiteral("79"), QStringLiteral("81")};

// The modifiers must be equal, not merely included: Control with Shift does not match a shortcut
// on Control alone. Callers mask the flags beforehand.
bool matches(const SpaceShortcut& shortcut, std::int64_t keyCode, platform::ModifierFlags flags) {
    if (!shortcut.enabled)
        return false;
    const auto keys = shortcut.keys();
    return std::ranges::find(keys, SpaceShortcut::Key{keyCode, flags}) != keys.end();
}

// A missing entry or value does not count as switched off, in line with SpaceShortcut, which reads
// it as on.
bool isSwitchedOff(const QVariantMap& hotKeys, const QString& id) {
    const QVariant enabled = hotKeys.value(id).toMap().value("enabled");
    return enabled.isValid() && !enabled.toBool();
}

} // namespace

SpaceSwitcher::SpaceSwitcher(AppContext& context)
    : shortcuts(SpaceShortcut::system()),
      desktop(platform::service<platform::SystemShortcuts>().desktopSwitching()),
      m_defaults(context.defaults(kToolId)), m_hotKeys(context.hotKeys()) {
    const auto& appInfo = platform::service<platform::AppInfo>();
    m_ownPid = appInfo.processId();
    m_needsAugmentation = dockswipe::needsAugmentation(appInfo.environment("TAVRIN_FORCE_SWIPE_AUGMENTATION"),
                                                       appInfo.osMajorVersion());
    // The last run ended holding the desktop's keys: they go back before anything else.
    const QVariant taken = m_defaults->object(kTakenOverKey);
    if (taken.typeId() == QMetaType::QVariantMap) {
        // giveBackKeys works from m_takenOver, so the stored map goes there first. The shortcuts
        // read in the initialiser list may have seen the switched-off entries, hence the second
        // reading after it.
        m_takenOver = taken.toMap();
        giveBackKeys();
        shortcuts = SpaceShortcut::system();
    }
}

void SpaceSwitcher::readSystemShortcuts() {
    desktop = platform::service<platform::SystemShortcuts>().desktopSwitching();
    // While the keys are taken over, the desktop's own map shows them switched off; the kept
    // originals tell what the user really set.
    shortcuts = m_takenOver ? SpaceShortcut::fromHotKeys(*m_takenOver) : SpaceShortcut::system();
}

void SpaceSwitcher::takeOverKeys() {
    // A second run would save the switched-off entries as the originals, and the user's settings
    // would be lost.
    if (m_takenOver)
        return;
    auto& store = platform::service<platform::SystemShortcuts>();
    QVariantMap hotKeys = store.read();
    QVariantMap original;
    for (const QString& id : kSwitchIds) {
        // An id absent from the map is left out of the originals too, which tells giveBackKeys to
        // remove the entry instead of restoring it.
        if (hotKeys.contains(id))
            original.insert(id, hotKeys.value(id));
        QVariantMap entry = hotKeys.value(id).toMap();
        entry.insert("enabled", false);
        hotKeys.insert(id, entry);
    }
    // Kept on disk first: a crash must not leave the desktop without its keys.
    m_defaults->set(kTakenOverKey, original);
    m_takenOver = original;
    store.write(hotKeys);
}

void SpaceSwitcher::giveBackKeys() {
    if (!m_takenOver)
        return;
    auto& store = platform::service<platform::SystemShortcuts>();
    QVariantMap hotKeys = store.read();
    for (const QString& id : kSwitchIds) {
        // One the user switched on again meanwhile stays as the user left it.
        if (!isSwitchedOff(hotKeys, id))
            continue;
        if (m_takenOver->contains(id))
            hotKeys.insert(id, m_takenOver->value(id));
        else
            hotKeys.remove(id);
    }
    store.write(hotKeys);
    // The copy on disk goes last: if the process dies after the write but before this, the next
    // start simply gives the keys back again.
    m_takenOver.reset();
    m_defaults->remove(kTakenOverKey);
}

SpaceSwitcher::~SpaceSwitcher() = default;

double SpaceSwitcher::now() const {
    return platform::service<platform::Scheduler>().uptime();
}

void SpaceSwitcher::log(const QString& message) const {
    platform::service<platform::Log>().info(kLogCategory, message);
}

bool SpaceSwitcher::wantsKeyTap(bool permitted) const {
    // Where the desktop switches at once by itself, its keys stay with it; where it keeps them to
    // itself, they cannot be served.
    return keyboardEnabled && permitted && desktop.animates && desktop.keysCanBeTaken;
}

bool SpaceSwitcher::wantsGestureTap(bool permitted) const {
    return trackpadEnabled && permitted;
}

bool SpaceSwitcher::missesATap() const {
    const bool permitted = accessibilityTrusted();
    return (wantsKeyTap(permitted) && !m_keyTap) || (wantsGestureTap(permitted) && !m_gestureTap);
}

// Can be called at any change of settings or permission. A tap already held is left as it is, so
// new shortcuts take effect only once it has been dropped and sync runs again.
void SpaceSwitcher::sync() {
    const bool permitted = accessibilityTrusted();
    if (wantsKeyTap(permitted)) {
        if (!m_keyTap) {
            std::vector<InputMonitors::KeyCombo> combos;
            for (const SpaceShortcut& shortcut : {shortcuts.left, shortcuts.right}) {
                if (!shortcut.enabled)
                    continue;
                for (const SpaceShortcut::Key& key : shortcut.keys()) {
                    // The grab takes 16-bit codes, and the cast would turn 65659 into 123,
                    // grabbing a key nobody chose.
                    if (key.keyCode < 0 || key.keyCode > 0xFFFF)
                        continue;
                    const InputMonitors::KeyCombo combo{std::uint16_t(key.keyCode), key.flags};
                    // Left and right may share a combination. It is asked for once, since the
                    // number refused is compared with the number asked for below.
                    if (std::ranges::find(combos, combo) == combos.end())
                        combos.push_back(combo);
                }
            }
            // The desktop lets go of its keys first, or it would keep them to itself; and no other
            // tool of ours may ask for them meanwhile.
            if (!combos.empty()) {
                std::vector<KeyCombo> reserved;
                for (const auto& combo : combos)
                    reserved.emplace_back(combo.keyCode, combo.modifiers);
                m_reservation = m_hotKeys.reserve(kToolId, std::move(reserved));
                takeOverKeys();
            }
            auto grab = platform::service<InputMonitors>().grabKeys(
                combos, [this](const InputMonitors::KeyTapEvent& event) { return keyEvent(event); });
            m_refusedShortcuts.clear();
            for (const auto& combo : grab.refused)
                m_refusedShortcuts.push_back({combo.keyCode, combo.modifiers, true, {}});
            // A partial grab is kept: with one of two combinations refused, the other is still
            // served. If all are refused, or none was usable, the reservation and the desktop's
            // keys go back at once.
            if (!combos.empty() && grab.refused.size() < combos.size()) {
                m_keyTap = std::move(grab.handle);
                m_keyTapFailureLogged = false;
            } else {
                m_reservation.reset();
                giveBackKeys();
                if (!combos.empty() && !m_keyTapFailureLogged) {
                    // Tried again at every sync; told once until it works.
                    m_keyTapFailureLogged = true;
                    log("não foi possível pegar o atalho do teclado (outro programa já o usa)");
                }
            }
        }
    } else {
        removeKeyTap();
        m_refusedShortcuts.clear();
    }

    if (wantsGestureTap(permitted)) {
        if (!m_gestureTap) {
            auto tap = platform::service<platform::Spaces>().tapGestures(
                [this](platform::GestureEvent& event) { return gestureEvent(event); });
            if (tap) {
                m_gestureTap = std::move(*tap);
                m_gestureTapFailureLogged = false;
                // Tracking starts clean, so a swipe already under way passes until a new one
                // begins.
                clearGesture();
            } else if (!m_gestureTapFailureLogged) {
                m_gestureTapFailureLogged = true;
                log("não foi possível receber os gestos do touchpad (o servidor não os entrega)");
            }
        }
    } else {
        removeGestureTap();
    }
}

// Undoes what sync set up, and does nothing more when no tap is held. The grab is let go before
// the desktop gets its keys back, and the swallowed presses are forgotten because their releases
// no longer arrive here.
void SpaceSwitcher::removeKeyTap() {
    m_keyTap.reset();
    m_reservation.reset();
    m_swallowedKeys.clear();
    giveBackKeys();
}

void SpaceSwitcher::removeGestureTap() {
    m_gestureTap.reset();
    clearGesture();
}

// Tracking says whether the current swipe is ours, the sign is the direction last switched (0
// before the first switch), and the extreme is the farthest progress reached in that direction.
void SpaceSwitcher::clearGesture() {
    m_swipeTracking = false;
    m_swipeSign = 0;
    m_swipeExtreme = 0;
}

void SpaceSwitcher::revive() {
    sync();
}

// The positions are 0-based on the named display. From 1 to 4 gives three steps to the right, from
// 4 to 2 two steps to the left; equal positions would still send one step to the left, so callers
// rule them out.
void SpaceSwitcher::post(const QString& display, int from, int to) {
    const bool right = to > from;
    platform::SpaceSwitch request;
    request.display = display;
    request.from = from;
    request.to = to;
    // The lambda runs once per step, so each step gets its own time, converted from seconds to
    // nanoseconds: 12.5 becomes 12500000000. Natural scrolling is looked up just for the augmented
    // encoding.
    request.gestures = dockswipe::postedEvents(right, std::abs(to - from), [this] {
        return dockswipe::Inputs{m_needsAugmentation, m_needsAugmentation && naturalScrolling(),
                                 invertDirection, static_cast<std::uint64_t>(std::llround(now() * 1e9))};
    });
    platform::service<platform::Spaces>().post(request);
}

bool SpaceSwitcher::layoutReadable() {
    const auto display = spacelayout::displayUnderCursor();
    return display && spacelayout::currentIndex(*display);
}

SpaceSwitcher::Outcome SpaceSwitcher::switchSpace(bool right) {
    const auto display = spacelayout::displayUnderCursor();
    const auto current = display ? spacelayout::currentIndex(*display) : std::nullopt;
    if (!current) {
        ++m_stats.unknownLayout;
        log("layout das áreas de trabalho ilegível; a troca fica com o sistema");
        return Outcome::unknownLayout;
    }
    // From the desktop the window manager last reported, whoever moved it since our last
    // switch: a press never counts on a switch of ours having landed, nor on another not.
    const int index = *current;
    const int target = right ? index + 1 : index - 1;
    // There is no wrapping round: among five Spaces, right from index 4 and left from index 0 both
    // end as edge, with nothing posted.
    if (target < 0 || target >= int(display->spaces.size())) {
        ++m_stats.edge;
        return Outcome::edge;
    }
    post(display->identifier, index, target);
    // For the next 0.3 seconds appActivated does not follow, so an activation that comes with this
    // switch cannot pull the user away again.
    m_lastManualSwitch = now();
    ++m_stats.switched;
    if (onSwitch)
        onSwitch();
    return Outcome::switched;
}

// Takes a 0-based position and may cross several Spaces in one request. The current position, one
// out of range or an unreadable layout leaves everything as it was, counters included.
void SpaceSwitcher::go(int requested) {
    const auto display = spacelayout::displayUnderCursor();
    const auto index = display ? spacelayout::currentIndex(*display) : std::nullopt;
    if (!index || requested < 0 || requested >= int(display->spaces.size()) || requested == *index)
        return;
    post(display->identifier, *index, requested);
    ++m_stats.switched;
    if (onSwitch)
        onSwitch();
}

void SpaceSwitcher::tapDisabled(bool timeout, const QString& tapName) {
    if (!timeout)
        return;
    ++m_tapTimeouts;
    log(QString("o sistema desligou o tap do %1 por demora (%2 vez(es)); religando")
            .arg(tapName)
            .arg(m_tapTimeouts));
}

// A press and its release share one fate: if the press was swallowed, so is the release, and
// otherwise both pass. Receivers thus do not see half a keystroke.
SpaceSwitcher::Disposition SpaceSwitcher::keyEvent(const InputMonitors::KeyTapEvent& event) {
    switch (event.kind) {
    case KeyKind::disabledByTimeout:
    case KeyKind::disabledByUserInput:
        tapDisabled(event.kind == KeyKind::disabledByTimeout, "teclado");
        // Releases may have gone by while the tap was off; a code left here would swallow the
        // release of a later press that had passed.
        m_swallowedKeys.clear();
        return Disposition::pass;
    case KeyKind::up:
        // Looked up by key code alone, since the modifiers may be let go before the key.
        return m_swallowedKeys.erase(event.keyCode) > 0 ? Disposition::swallow : Disposition::pass;
    case KeyKind::down:
        break;
    }
    const platform::ModifierFlags flags = event.modifiers & platform::ModifierFlag::shortcutMask;
    const bool right = matches(shortcuts.right, event.keyCode, flags);
    if (!right && !matches(shortcuts.left, event.keyCode, flags))
        return Disposition::pass;
    // A held key does not switch again; its repeats go the way of the first press.
    if (event.isRepeat)
        return m_swallowedKeys.contains(event.keyCode) ? Disposition::swallow : Disposition::pass;
    if (spacelayout::overviewIsOpen()) {
        ++m_stats.overview;
        log("a visão geral das janelas parece aberta; a troca fica com o sistema");
        return Disposition::pass;
    }
    // A press that cannot move (the last desktop, a layout it cannot read) is the desktop's.
    if (switchSpace(right) != Outcome::switched)
        return Disposition::pass;
    m_swallowedKeys.insert(event.keyCode);
    return Disposition::swallow;
}

// Decides who owns a swipe at its start and keeps to that through its phases. The event comes by
// reference because its end may be altered before it passes.
SpaceSwitcher::Disposition SpaceSwitcher::gestureEvent(platform::GestureEvent& event) {
    if (event.kind != GestureKind::event) {
        tapDisabled(event.kind == GestureKind::disabledByTimeout, "trackpad");
        clearGesture();
        return Disposition::pass;
    }
    // Our own posted swipes must reach the desktop; handled here, they would be taken for the
    // user's and cause further switches.
    if (event.ownEvent)
        return Disposition::pass;
    // Plain gesture events accompany a swipe, so they are held back for as long as the swipe is
    // ours.
    if (event.type == dockswipe::kGestureType)
        return m_swipeTracking ? Disposition::swallow : Disposition::pass;
    if (event.type != dockswipe::kDockSwipeType || event.hidType != dockswipe::kDockSwipeHidType ||
        event.motion != 1)
        return Disposition::pass;

    switch (event.phase) {
    case dockswipe::began:
        if (spacelayout::overviewIsOpen()) {
            ++m_stats.overview;
            log("a visão geral das janelas parece aberta; a troca fica com o sistema");
            return Disposition::pass;
        }
        if (!layoutReadable()) {
            ++m_stats.unknownLayout;
            log("layout das áreas de trabalho ilegível; o gesto fica com o sistema");
            return Disposition::pass;
        }
        m_swipeSign = 0;
        m_swipeExtreme = 0;
        // From here on the later phases are ours. The two returns above leave this unset, so that
        // the desktop gets those phases along with the start.
        m_swipeTracking = true;
        return Disposition::swallow;
    case dockswipe::changed: {
        if (!m_swipeTracking)
            return Disposition::pass;
        const double p = event.progress;
        if (m_swipeSign != 0) {
            // Multiplying by the sign lets one test serve both directions. After a switch to the
            // right, progress rising to 0.40 moves the extreme there; falling to 0.15 is 0.25
            // back, so it switches left and measures the next reversal from 0.15.
            if ((p - m_swipeExtreme) * m_swipeSign > 0)
                m_swipeExtreme = p;
            if ((m_swipeExtreme - p) * m_swipeSign >= kReversal) {
                m_swipeSign = -m_swipeSign;
                m_swipeExtreme = p;
                // Reaching the edge keeps the swipe ours, so that turning back still works; just
                // an unreadable layout gives it up.
                if (switchSpace(m_swipeSign > 0) == Outcome::unknownLayout)
                    return giveBackGesture();
            }
        } else if (std::abs(p) >= kFirstSwitchProgress) {
            m_swipeSign = p > 0 ? 1 : -1;
            m_swipeExtreme = p;
            if (switchSpace(p > 0) == Outcome::unknownLayout)
                return giveBackGesture();
        }
        return Disposition::swallow;
    }
    case dockswipe::ended: {
        if (!m_swipeTracking)
            return Disposition::pass;
        // A flick too short to reach the first threshold still switches, by the direction of its
        // speed. Once a switch was made the speed is ignored, or lifting the fingers would add
        // another.
        const bool unreadable = m_swipeSign == 0 && event.velocityX != 0 &&
                                switchSpace(event.velocityX > 0) == Outcome::unknownLayout;
        clearGesture();
        if (unreadable)
            return Disposition::pass;
        if (m_needsAugmentation) {
            // With the augmented encoding the end event goes through, but emptied of speed and
            // progress so that it brings no movement of its own.
            event.velocityX = 0;
            event.velocityY = 0;
            event.progress = 0;
            return Disposition::pass;
        }
        return Disposition::swallow;
    }
    case dockswipe::cancelled: {
        // Read before clearGesture resets it, as the answer depends on who owned the swipe.
        const bool wasTracking = m_swipeTracking;
        clearGesture();
        return wasTracking ? Disposition::swallow : Disposition::pass;
    }
    default:
        return m_swipeTracking ? Disposition::swallow : Disposition::pass;
    }
}

SpaceSwitcher::Disposition SpaceSwitcher::giveBackGesture() {
    // The layout cannot be read: the rest of the swipe goes to the desktop, which switches itself.
    clearGesture();
    return Disposition::pass;
}

void SpaceSwitcher::syncFollow() {
    auto& spaces = platform::service<platform::Spaces>();
    if (!followEnabled) {
        m_activationObserver.reset();
        m_spaceChangeObserver.reset();
        m_mouseDownObserver.reset();
        return;
    }
    // The three observers are set and dropped together, so this one stands for all of them and a
    // repeated call does not register twice.
    if (m_activationObserver)
        return;
    m_activationObserver = spaces.observeActivations([this](qint64 pid) { appActivated(pid); });
    m_spaceChangeObserver = spaces.observeSpaceChanges([this] { spaceDidChange(); });
    // A click on a window of the activated application must not take the user elsewhere.
    m_mouseDownObserver = platform::service<InputMonitors>().addGlobalMouseDownMonitor([this](int button) {
        if (button == 0 || button == 1)
            m_lastMouseDown = now();
    });
}

// The checks run from plain comparisons to questions put to the platform, and the first that
// applies leaves the user where they are.
void SpaceSwitcher::appActivated(qint64 pid) {
    if (!followEnabled || !accessibilityTrusted())
        return;
    if (pid == m_ownPid)
        return;
    const double handled = now();
    if (pid == m_lastFollowedPID && handled - m_lastFollowedTime <= kFollowRepeatSeconds)
        return;
    // Another application ends the repeat check: after A, B and A again in quick succession, the
    // second A is judged anew.
    if (pid != m_lastFollowedPID)
        m_lastFollowedPID = -1;
    if (handled - m_lastManualSwitch <= kManualQuietSeconds)
        return;
    if (spacelayout::overviewIsOpen())
        return;
    // A recent click alone does not prevent the follow; the pointer must also be inside a visible
    // window of this application.
    if (handled - m_lastMouseDown < kClickSeconds && spacelayout::pointerInsideOnscreenWindow(pid))
        return;
    const auto space = spacelayout::spaceToFollow(pid);
    if (!space)
        return;
    if (jump(*space)) {
        m_lastFollowedPID = pid;
        m_lastFollowedTime = handled;
        m_followTarget = FollowTarget{*space, handled};
    }
}

// True means that a request was posted, and just then does the caller remember the follow. The
// first display that lists the Space decides, and it must be the one under the pointer.
bool SpaceSwitcher::jump(std::uint64_t space) {
    for (const spacelayout::Display& display : spacelayout::displays()) {
        const auto target = std::ranges::find(display.spaces, space);
        if (target == display.spaces.end())
            continue;
        const auto current = spacelayout::currentIndex(display);
        const int to = int(target - display.spaces.begin());
        if (!current || *current == to || !spacelayout::isUnderCursor(display))
            return false;
        post(display.identifier, *current, to);
        ++m_stats.followed;
        if (onSwitch)
            onSwitch();
        return true;
    }
    return false;
}

void SpaceSwitcher::spaceDidChange() {
    // A follow's own arrival must not count as a switch by the user. If the target becomes current
    // on some display within 1.5 seconds, the change is ours and the target is used up; other
    // changes restart the quiet time below.
    if (m_followTarget && now() - m_followTarget->time < kFollowTargetSeconds) {
        const auto all = spacelayout::displays();
        const bool arrived = std::ranges::any_of(all, [&](const spacelayout::Display& display) {
            return display.current == m_followTarget->space;
        });
        if (arrived) {
            m_followTarget.reset();
            return;
        }
    }
    m_lastManualSwitch = now();
}

} // namespace orbel::spaces
