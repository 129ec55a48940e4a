/*
 * Answers queries about displays, Spaces and windows from lists the test edits directly. A
 * requested switch updates the shown Space at once, but its notice waits in the scheduler; a
 * change made through the hooks is told before the hook returns. Gesture events go to a single tap
 * slot, which the tap's handle empties.
 */
#pragma once

#include "../Scheduler.h"
#include "../Shared/ObserverTable.h"
#include "../Spaces.h"

#include <map>
#include <memory>

namespace orbel::platform::sim {

// A desktop of Spaces the test lays out. Switches are recorded and, unless held back, land at
// once and are told to the Space-change observers through the scheduler's post, like the
// window manager's own notice.
class SimSpaces : public Spaces {
public:
    explicit SimSpaces(std::shared_ptr<Scheduler> scheduler) : m_scheduler(std::move(scheduler)) {}

    std::vector<SpaceDisplay> displays() const override { return displayList; }
    std::optional<std::vector<SpaceWindow>> windows(bool onScreenOnly) const override {
        // No value means the window list could not be read, which differs from an empty list that
        // was read.
        if (!windowsReadable)
            return std::nullopt;
        std::vector<SpaceWindow> listed;
        for (const SpaceWindow& window : windowList) {
            if (!onScreenOnly || window.onScreen)
                listed.push_back(window);
        }
        return listed;
    }
    std::optional<std::vector<std::uint64_t>> spacesOfWindow(WindowId window) const override {
        const auto it = windowSpaces.find(window);
        // A window missing from the map gives no value, while one mapped to an empty list gives
        // that empty list.
        if (it == windowSpaces.end())
            return std::nullopt;
        return it->second;
    }
    bool overviewIsOpen() const override { return overviewOpen; }
    bool knowsOverview() const override { return overviewKnown; }
    void post(const SpaceSwitch& request) override {
        // Recorded before the check below, so a switch that is held back still shows up here,
        // though it changes nothing and sends no notice.
        posted.push_back(request);
        if (!switchesLand)
            return;
        for (SpaceDisplay& display : displayList) {
            // The target is a 0-based index into the display's Spaces, not a Space id: with Spaces
            // 1 to 4, a target of 2 shows Space 3. An index out of range leaves the display as it
            // was.
            if (display.identifier == request.display && request.to >= 0 &&
                request.to < int(display.spaces.size()))
                display.current = display.spaces[std::size_t(request.to)];
        }
        // The lambda holds the table itself rather than this object, so a notice still waiting in
        // the scheduler stays valid if this object goes first.
        m_scheduler->post([changes = m_spaceChanges] { changes->notify(); });
    }
    Handle observeActivations(std::function<void(qint64)> observer) override {
        return m_activations.add(std::move(observer));
    }
    Handle observeSpaceChanges(std::function<void()> observer) override {
        return m_spaceChanges->add(std::move(observer));
    }
    bool switchesByGesture() const override { return byGesture; }
    bool gesturesAvailable() const override { return gestures; }
    std::optional<Handle> tapGestures(GestureTap tap) override {
        if (!gestures)
            return std::nullopt;
        *m_tap = std::move(tap);
        // The weak pointer makes releasing the handle harmless once this object is gone.
        return Handle([weak = std::weak_ptr<GestureTap>(m_tap)] {
            if (auto tap = weak.lock())
                *tap = nullptr;
        });
    }

    // Hooks.
    std::vector<SpaceDisplay> displayList;
    bool windowsReadable = true;
    std::vector<SpaceWindow> windowList;
    std::map<WindowId, std::vector<std::uint64_t>> windowSpaces;
    bool overviewOpen = false;
    bool overviewKnown = true;
    bool gestures = false;
    bool byGesture = true;
    bool switchesLand = true;
    std::vector<SpaceSwitch> posted;

    // One display "Main" with Spaces 1…count, the one at `current` (0-based) shown.
    void layOut(int count, int current) {
        SpaceDisplay display{kMainDisplayIdentifier, {}, 0};
        for (int i = 1; i <= count; ++i)
            display.spaces.push_back(std::uint64_t(i));
        // Ids start at 1 while the argument starts at 0: a count of 3 with current 1 gives Spaces
        // 1, 2 and 3, with 2 shown.
        display.current = std::uint64_t(current + 1);
        displayList = {display};
    }
    // Another application becomes active.
    void activate(qint64 pid) { m_activations.notify(pid); }
    // The user changes Space by other means; told at once.
    void showSpace(std::size_t display, std::uint64_t space) {
        // A display index outside the list throws; the Space id is stored without being looked up
        // among the display's Spaces.
        displayList.at(display).current = space;
        m_spaceChanges->notify();
    }
    // A touchpad event; passed when nothing taps the swipes.
    InputMonitors::Disposition sendGesture(GestureEvent& event) {
        if (!*m_tap)
            return InputMonitors::Disposition::pass;
        // Calls a copy, because a tap may release its handle while it runs, which would otherwise
        // destroy the function being executed.
        const GestureTap tap = *m_tap;
        return tap(event);
    }
    bool isTappingGestures() const { return static_cast<bool>(*m_tap); }
    // An installed gesture tap is not included.
    std::size_t observerCount() const { return m_activations.size() + m_spaceChanges->size(); }

private:
    ObserverTable<void(qint64)> m_activations;
    std::shared_ptr<Scheduler> m_scheduler;
    std::shared_ptr<ObserverTable<void()>> m_spaceChanges = std::make_shared<ObserverTable<void()>>();
    std::shared_ptr<GestureTap> m_tap = std::make_shared<GestureTap>();
};

} // namespace orbel::platform::sim
