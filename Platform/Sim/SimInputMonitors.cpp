/*
 * Routes simulated key and mouse input to monitors and grabs, and records events that get through
 * to the application. Injected events are posted to the scheduler and handled when it runs them,
 * except in sendKey, which works at once and returns the outcome. Grabs live in tables under
 * increasing keys, and the handle returned for a grab erases its entry. A press that is taken
 * leaves a mark in shared state, and the matching release is routed by that mark rather than by
 * the combinations grabbed at that time.
 */
#include "SimInputMonitors.h"

#include "../Scheduler.h"

#include <algorithm>

namespace orbel::platform::sim {

SimInputMonitors::SimInputMonitors(std::shared_ptr<Scheduler> scheduler)
    : m_scheduler(std::move(scheduler)) {}

Handle SimInputMonitors::addLocalKeyMonitor(LocalKeyMonitor monitor) {
    // The chain wants a bool that says whether the event was claimed, so swallow maps to true.
    return m_localKeyMonitors.add([monitor = std::move(monitor)](const KeyEvent& event) {
        return monitor(event) == Disposition::swallow;
    });
}

void SimInputMonitors::pressKey(std::uint16_t keyCode, ModifierFlags modifiers, QString characters) {
    // The last field is the auto-repeat flag, so each simulated press counts as a fresh one.
    const KeyEvent event{keyCode, modifiers, std::move(characters), false};
    m_scheduler->post([this, alive = std::weak_ptr<bool>(m_alive), event] {
        // m_alive expires with this object, so work still queued by then returns before touching a
        // member.
        if (alive.expired())
            return;
        if (m_localKeyMonitors.offer(event))
            swallowedKeys.push_back(event);
        else
            keysReachingApp.push_back(event);
    });
}

Handle SimInputMonitors::addLocalOtherMouseMonitor(LocalOtherMouseMonitor monitor) {
    return m_otherMouseMonitors.add([monitor = std::move(monitor)](const OtherMouseDown& event) {
        return monitor(event) == Disposition::swallow;
    });
}

void SimInputMonitors::pressOtherMouse(int button, ModifierFlags modifiers) {
    const OtherMouseDown event{button, modifiers};
    m_scheduler->post([this, alive = std::weak_ptr<bool>(m_alive), event] {
        if (alive.expired())
            return;
        if (!m_otherMouseMonitors.offer(event))
            otherMouseReachingApp.push_back(event);
    });
}

Handle SimInputMonitors::addLocalMouseDownMonitor(std::function<void(const MouseDown&)> monitor) {
    return m_localMouse->add(std::move(monitor));
}

Handle SimInputMonitors::addGlobalMouseDownMonitor(std::function<void(int button)> monitor) {
    return m_globalMouse->add(std::move(monitor));
}

Handle SimInputMonitors::addGlobalKeyDownMonitor(std::function<void(const KeyEvent&)> monitor) {
    return m_globalKeys->add(std::move(monitor));
}

Handle SimInputMonitors::addGlobalLeftDragMonitor(std::function<void()> monitor) {
    return m_leftDrag->add(std::move(monitor));
}

Handle SimInputMonitors::addGlobalLeftUpMonitor(std::function<void()> monitor) {
    return m_leftUp->add(std::move(monitor));
}

void SimInputMonitors::dragLeftMouse() {
    // The task shares ownership of the table instead of capturing this, so it needs no m_alive
    // check and can still run after this object is gone. The other calls that only notify a table
    // do the same.
    m_scheduler->post([table = m_leftDrag] { table->notify(); });
}

void SimInputMonitors::releaseLeftMouse() {
    m_scheduler->post([table = m_leftUp] { table->notify(); });
}

void SimInputMonitors::pressMouse(int button, QWidget* window) {
    m_scheduler->post([table = m_localMouse, event = MouseDown{button, window}] { table->notify(event); });
}

void SimInputMonitors::pressMouseElsewhere(int button) {
    m_scheduler->post([table = m_globalMouse, button] { table->notify(button); });
}

void SimInputMonitors::pressKeyElsewhere(const KeyEvent& key) {
    m_scheduler->post([table = m_globalKeys, key] { table->notify(key); });
}

// The member pointer picks either the press grabs or the drag taps, so both kinds share one body
// and one key counter. The callback type follows from the table chosen.
template <typename Table>
InputMonitors::ButtonGrab SimInputMonitors::addGrab(Table ButtonGrabs::*table,
                                                    const std::vector<ButtonCombo>& combos,
                                                    typename Table::mapped_type::second_type callback) {
    ButtonGrab result;
    std::vector<ButtonCombo> taken;
    for (const ButtonCombo& combo : combos) {
        // Each combination is judged by itself: of two asked for with one held elsewhere, one
        // lands in refused and the other is grabbed. Even if all are refused, an entry with an
        // empty list is stored and a handle returned. Overlap with grabs already in our own tables
        // is not checked.
        const bool heldElsewhere = std::find(buttonsHeldElsewhere.begin(), buttonsHeldElsewhere.end(),
                                             combo) != buttonsHeldElsewhere.end();
        (heldElsewhere ? result.refused : taken).push_back(combo);
    }
    const std::uint64_t key = m_buttonGrabs->next++;
    ((*m_buttonGrabs).*table)[key] = {std::move(taken), std::move(callback)};
    result.handle = Handle([weak = std::weak_ptr<ButtonGrabs>(m_buttonGrabs), table, key] {
        if (auto grabs = weak.lock())
            ((*grabs).*table).erase(key);
    });
    return result;
}

template <typename Table>
std::vector<InputMonitors::ButtonCombo> SimInputMonitors::combosIn(const Table& table) {
    std::vector<ButtonCombo> all;
    for (const auto& [key, grab] : table)
        all.insert(all.end(), grab.first.begin(), grab.first.end());
    return all;
}

InputMonitors::ButtonGrab SimInputMonitors::grabButtons(const std::vector<ButtonCombo>& combos,
                                                        std::function<void(const ButtonCombo&)> onPress) {
    return addGrab(&ButtonGrabs::grabs, combos, std::move(onPress));
}

std::vector<InputMonitors::ButtonCombo> SimInputMonitors::grabbedButtons() const {
    return combosIn(m_buttonGrabs->grabs);
}

InputMonitors::ButtonGrab SimInputMonitors::grabButtonDrags(const std::vector<ButtonCombo>& combos,
                                                            ButtonDragTap tap) {
    return addGrab(&ButtonGrabs::dragTaps, combos, std::move(tap));
}

std::vector<InputMonitors::ButtonCombo> SimInputMonitors::dragGrabbedButtons() const {
    return combosIn(m_buttonGrabs->dragTaps);
}

void SimInputMonitors::tellDragOwner(const ButtonDragEvent& event) {
    // Keys start at 1, so 0 stands for no owner and finds nothing.
    auto it = m_buttonGrabs->dragTaps.find(m_buttonGrabs->dragOwner.value_or(0));
    if (it == m_buttonGrabs->dragTaps.end())
        return;
    // A copy: the tap may drop its grab.
    const auto tap = it->second.second;
    tap(event);
}

void SimInputMonitors::pressButton(int button, ModifierFlags modifiers, QPointF location) {
    m_scheduler->post([this, alive = std::weak_ptr<bool>(m_alive), button, modifiers, location] {
        if (alive.expired())
            return;
        ButtonGrabs& grabs = *m_buttonGrabs;
        if (!grabs.dragButtons.empty()) {
            // Taken by the drag in progress, like everything until its last button goes up.
            grabs.dragButtons.insert(button);
            return;
        }
        const ButtonCombo pressed{button, modifiers & ModifierFlag::shortcutMask};
        // Drag taps are asked before plain grabs. Only the oldest tap holding the combination is
        // asked: if it passes the press, the loop breaks and the press falls through to the plain
        // grabs below.
        for (const auto& [key, tap] : grabs.dragTaps) {
            if (std::find(tap.first.begin(), tap.first.end(), pressed) == tap.first.end())
                continue;
            // Key and tap are copied because the callback may drop its grab, which destroys the
            // entry both references point into. Both paths after the call leave the loop, so an
            // erased iterator is not advanced.
            const std::uint64_t owner = key;
            const auto copy = tap.second;
            if (copy({ButtonDragEvent::Kind::down, button, location}) == Disposition::swallow) {
                grabs.dragOwner = owner;
                grabs.dragButtons.insert(button);
                return;
            }
            break;
        }
        // The oldest matching grab wins, and it alone hears the press.
        for (const auto& [key, grab] : grabs.grabs) {
            if (std::find(grab.first.begin(), grab.first.end(), pressed) == grab.first.end())
                continue;
            // The mark names the button, not the grab or the modifiers, so the release is held
            // back even if the callback drops the grab.
            grabs.takenButtons.insert(button);
            // A copy: the callback may drop the grab.
            const auto onPress = grab.second;
            onPress(pressed);
            return;
        }
        buttonEventsReachingApp.push_back({button, true});
        m_globalMouse->notify(button);
    });
}

void SimInputMonitors::dragPointer(QPointF location) {
    m_scheduler->post([this, alive = std::weak_ptr<bool>(m_alive), location] {
        if (alive.expired() || m_buttonGrabs->dragButtons.empty())
            return;
        // A drag event carries one button, the lowest-numbered one held: with 3 and 4 down it
        // reports 3, and after 3 goes up it reports 4.
        tellDragOwner({ButtonDragEvent::Kind::dragged, *m_buttonGrabs->dragButtons.begin(), location});
    });
}

void SimInputMonitors::releaseButton(int button, QPointF location) {
    m_scheduler->post([this, alive = std::weak_ptr<bool>(m_alive), button, location] {
        if (alive.expired())
            return;
        ButtonGrabs& grabs = *m_buttonGrabs;
        // The owner hears of the release before dragOwner is reset, since tellDragOwner looks it
        // up there. With 3 and 4 down, releasing 3 leaves the drag running; releasing 4 then
        // empties the set and ends it.
        if (grabs.dragButtons.erase(button) != 0) {
            tellDragOwner({ButtonDragEvent::Kind::up, button, location});
            if (grabs.dragButtons.empty())
                grabs.dragOwner.reset();
            return;
        }
        // Erasing uses up the mark, so one taken press holds back one release; a release with no
        // mark goes through.
        if (grabs.takenButtons.erase(button) == 0)
            buttonEventsReachingApp.push_back({button, false});
    });
}

} // namespace orbel::platform::sim

namespace orbel::platform::sim {

InputMonitors::KeyGrab SimInputMonitors::grabKeys(const std::vector<KeyCombo>& combos, KeyTap tap) {
    KeyGrab result;
    std::vector<KeyCombo> taken;
    // Sorted one by one as in addGrab, so a refusal does not stop the other combinations from
    // being grabbed.
    for (const KeyCombo& combo : combos)
        (std::ranges::find(keysHeldElsewhere, combo) != keysHeldElsewhere.end() ? result.refused : taken)
            .push_back(combo);
    const std::uint64_t key = m_keyGrabs->next++;
    m_keyGrabs->taps[key] = {std::move(taken), std::move(tap)};
    result.handle = Handle([weak = std::weak_ptr<KeyGrabs>(m_keyGrabs), key] {
        if (auto grabs = weak.lock())
            grabs->taps.erase(key);
    });
    return result;
}

std::vector<InputMonitors::KeyCombo> SimInputMonitors::grabbedKeys() const {
    std::vector<KeyCombo> all;
    for (const auto& [key, grab] : m_keyGrabs->taps)
        all.insert(all.end(), grab.first.begin(), grab.first.end());
    return all;
}

InputMonitors::Disposition SimInputMonitors::sendKey(const KeyTapEvent& event) {
    KeyGrabs& grabs = *m_keyGrabs;
    // Stays empty when no grab is concerned, as for a release whose press was not taken; such an
    // event passes.
    std::optional<std::uint64_t> owner;
    if (event.kind == KeyTapEvent::Kind::up) {
        if (auto taken = grabs.takenKeys.find(event.keyCode); taken != grabs.takenKeys.end()) {
            owner = taken->second;
            // The mark is used up before the tap is called, so a second release of the same key
            // has no owner and passes.
            grabs.takenKeys.erase(taken);
        }
    } else {
        const KeyCombo pressed{event.keyCode, ModifierFlags(event.modifiers & ModifierFlag::shortcutMask)};
        // There is no break: keys rise through the map, so the last match, the newest grab, wins.
        // If grabs 1 and 2 hold the same combination, 2 gets the event.
        for (const auto& [key, grab] : grabs.taps) {
            if (std::ranges::find(grab.first, pressed) != grab.first.end())
                owner = key;
        }
    }
    const auto tap = owner ? grabs.taps.find(*owner) : grabs.taps.end();
    // Like a real grab, a taken press keeps its release even when the grab is gone.
    Disposition disposition =
        owner && event.kind == KeyTapEvent::Kind::up ? Disposition::swallow : Disposition::pass;
    if (tap != grabs.taps.end()) {
        // A copy, since the tap may erase its own entry; after the call the code uses owner, not
        // the iterator.
        const KeyTap callback = tap->second.second;
        disposition = callback(event);
        // A press that the tap passes makes no mark, and a release without one goes through
        // without asking the tap.
        if (event.kind == KeyTapEvent::Kind::down && disposition == Disposition::swallow)
            grabs.takenKeys[event.keyCode] = *owner;
    }
    if (disposition == Disposition::pass)
        keyEventsReachingApp.push_back(event);
    return disposition;
}

} // namespace orbel::platform::sim
