/*
 * Keeps a table of grabbed key combinations and turns simulated presses into posted offers to the
 * press handlers. A press looks up its grab at once, but the handlers run when the scheduler runs
 * the posted work, so a grab released in between still delivers. Handles reach the table and the
 * change log through a shared state that they hold weakly.
 */
#include "SimHotKeys.h"

#include "../Scheduler.h"

namespace orbel::platform::sim {

SimHotKeys::SimHotKeys(std::shared_ptr<Scheduler> scheduler) : m_scheduler(std::move(scheduler)) {
    m_state->changes = &changes;
}

Handle SimHotKeys::addPressHandler(PressHandler handler) {
    return m_handlers.add(std::move(handler));
}

std::optional<Handle> SimHotKeys::registerHotKey(const HotKeyID& id, std::uint16_t keyCode,
                                                 ModifierFlags modifiers) {
    modifiers &= ModifierFlag::shortcutMask;
    // The lookup uses masked modifiers, so an ownedElsewhere entry with bits outside shortcutMask
    // never matches.
    bool taken = ownedElsewhere.count({keyCode, modifiers}) > 0;
    for (const auto& [key, grab] : m_state->grabs)
        taken = taken || (grab.keyCode == keyCode && grab.modifiers == modifiers);
    if (taken) {
        ++refusals;
        return std::nullopt;
    }
    const std::uint64_t key = m_state->next++;
    const Grab grab{id, keyCode, modifiers};
    m_state->grabs[key] = grab;
    changes.push_back({true, grab});
    // The weak pointer lets a handle outlive this object; releasing it then does nothing.
    return Handle([weak = std::weak_ptr<State>(m_state), key] {
        auto state = weak.lock();
        if (!state)
            return;
        auto it = state->grabs.find(key);
        if (it == state->grabs.end())
            return;
        state->changes->push_back({false, it->second});
        state->grabs.erase(it);
    });
}

void SimHotKeys::press(std::uint16_t keyCode, ModifierFlags modifiers) {
    modifiers &= ModifierFlag::shortcutMask;
    // At most one grab can match, since registerHotKey refuses a combination already in the table.
    for (const auto& [key, grab] : m_state->grabs) {
        if (grab.keyCode == keyCode && grab.modifiers == modifiers) {
            deliver(grab.id);
            return;
        }
    }
}

void SimHotKeys::deliver(const HotKeyID& id) {
    m_scheduler->post([this, alive = std::weak_ptr<bool>(m_alive), id] {
        if (alive.expired())
            return;
        if (!m_handlers.offer(id))
            unclaimed.push_back(id);
    });
}

std::vector<SimHotKeys::Grab> SimHotKeys::grabs() const {
    std::vector<Grab> result;
    for (const auto& [key, grab] : m_state->grabs)
        result.push_back(grab);
    return result;
}

} // namespace orbel::platform::sim
