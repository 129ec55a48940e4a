#pragma once

#include "../HotKeys.h"
#include "../Shared/ClaimChain.h"

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace orbel::platform {
class Scheduler;
}

namespace orbel::platform::sim {

// The desktop's shortcut table in memory. Presses arrive through the scheduler's post, like real ones.
class SimHotKeys : public HotKeys {
public:
    struct Grab {
        HotKeyID id;
        std::uint16_t keyCode = 0;
        ModifierFlags modifiers = 0;
    };
    // One grab made or released, in order.
    struct Change {
        bool grabbed = false;
        Grab grab;
    };

    explicit SimHotKeys(std::shared_ptr<Scheduler> scheduler);

    Handle addPressHandler(PressHandler handler) override;
    std::optional<Handle> registerHotKey(const HotKeyID& id, std::uint16_t keyCode,
                                         ModifierFlags modifiers) override;

    // Hooks.
    // Combinations another program holds: registering them is refused.
    std::set<std::pair<std::uint16_t, ModifierFlags>> ownedElsewhere;
    // The user presses a combination; it reaches the dispatcher when the scheduler runs posted work,
    // and only if we hold it at the moment of the press.
    void press(std::uint16_t keyCode, ModifierFlags modifiers);
    // A press of this id reaches the dispatcher, as a press queued before a release would.
    void deliver(const HotKeyID& id);
    std::vector<Grab> grabs() const;
    std::vector<Change> changes;
    // Presses that no handler claimed.
    std::vector<HotKeyID> unclaimed;
    int refusals = 0;

private:
    struct State {
        std::uint64_t next = 1;
        std::map<std::uint64_t, Grab> grabs;
        std::vector<Change>* changes = nullptr;
    };

    std::shared_ptr<Scheduler> m_scheduler;
    std::shared_ptr<State> m_state = std::make_shared<State>();
    ClaimChain<HotKeyID> m_handlers{ClaimChain<HotKeyID>::Order::oldestFirst};
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orbel::platform::sim
