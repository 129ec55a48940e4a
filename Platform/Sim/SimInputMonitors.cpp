#include "SimInputMonitors.h"

#include "../Scheduler.h"

#include <algorithm>

namespace orbel::platform::sim {

SimInputMonitors::SimInputMonitors(std::shared_ptr<Scheduler> scheduler)
    : m_scheduler(std::move(scheduler)) {}

Handle SimInputMonitors::addLocalKeyMonitor(LocalKeyMonitor monitor) {
    return m_localKeyMonitors.add([monitor = std::move(monitor)](const KeyEvent& event) {
        return monitor(event) == Disposition::swallow;
    });
}

void SimInputMonitors::pressKey(std::uint16_t keyCode, ModifierFlags modifiers, QString characters) {
    const KeyEvent event{keyCode, modifiers, std::move(characters), false};
    m_scheduler->post([this, alive = std::weak_ptr<bool>(m_alive), event] {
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

Handle SimInputMonitors::addGlobalLeftDragMonitor(std::function<void()> monitor) {
    return m_leftDrag->add(std::move(monitor));
}

Handle SimInputMonitors::addGlobalLeftUpMonitor(std::function<void()> monitor) {
    return m_leftUp->add(std::move(monitor));
}

void SimInputMonitors::dragLeftMouse() {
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

InputMonitors::ButtonGrab SimInputMonitors::grabButtons(const std::vector<ButtonCombo>& combos,
                                                        std::function<void(const ButtonCombo&)> onPress) {
    ButtonGrab result;
    std::vector<ButtonCombo> taken;
    for (const ButtonCombo& combo : combos) {
        const bool heldElsewhere = std::find(buttonsHeldElsewhere.begin(), buttonsHeldElsewhere.end(),
                                             combo) != buttonsHeldElsewhere.end();
        (heldElsewhere ? result.refused : taken).push_back(combo);
    }
    const std::uint64_t key = m_buttonGrabs->next++;
    m_buttonGrabs->grabs[key] = {std::move(taken), std::move(onPress)};
    result.handle = Handle([weak = std::weak_ptr<ButtonGrabs>(m_buttonGrabs), key] {
        if (auto grabs = weak.lock())
            grabs->grabs.erase(key);
    });
    return result;
}

std::vector<InputMonitors::ButtonCombo> SimInputMonitors::grabbedButtons() const {
    std::vector<ButtonCombo> all;
    for (const auto& [key, grab] : m_buttonGrabs->grabs)
        all.insert(all.end(), grab.first.begin(), grab.first.end());
    return all;
}

void SimInputMonitors::pressButton(int button, ModifierFlags modifiers) {
    m_scheduler->post([this, alive = std::weak_ptr<bool>(m_alive), button, modifiers] {
        if (alive.expired())
            return;
        const ButtonCombo pressed{button, modifiers & ModifierFlag::shortcutMask};
        for (const auto& [key, grab] : m_buttonGrabs->grabs) {
            if (std::find(grab.first.begin(), grab.first.end(), pressed) == grab.first.end())
                continue;
            m_buttonGrabs->takenButtons.insert(button);
            // A copy: the callback may drop the grab.
            const auto onPress = grab.second;
            onPress(pressed);
            return;
        }
        buttonEventsReachingApp.push_back({button, true});
        m_globalMouse->notify(button);
    });
}

void SimInputMonitors::releaseButton(int button) {
    m_scheduler->post([this, alive = std::weak_ptr<bool>(m_alive), button] {
        if (alive.expired())
            return;
        if (m_buttonGrabs->takenButtons.erase(button) == 0)
            buttonEventsReachingApp.push_back({button, false});
    });
}

} // namespace orbel::platform::sim
