#pragma once

#include "../InputMonitors.h"
#include "../Shared/ClaimChain.h"

#include <memory>
#include <vector>

namespace orbel::platform {
class Scheduler;
}

namespace orbel::platform::sim {

// Input injected by tests. Events arrive through the scheduler's post, like real ones.
class SimInputMonitors : public InputMonitors {
public:
    explicit SimInputMonitors(std::shared_ptr<Scheduler> scheduler);

    Handle addLocalKeyMonitor(LocalKeyMonitor monitor) override;

    // Hooks.
    // A key goes down in one of our windows.
    void pressKey(std::uint16_t keyCode, ModifierFlags modifiers = 0, QString characters = {});
    bool hasLocalKeyMonitors() const { return !m_localKeyMonitors.isEmpty(); }
    // Keys a monitor swallowed, and keys that reached the window below.
    std::vector<KeyEvent> swallowedKeys;
    std::vector<KeyEvent> keysReachingApp;

private:
    std::shared_ptr<Scheduler> m_scheduler;
    ClaimChain<KeyEvent> m_localKeyMonitors{ClaimChain<KeyEvent>::Order::newestFirst};
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orbel::platform::sim
