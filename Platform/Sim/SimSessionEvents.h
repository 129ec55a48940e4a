/*
 * Keeps wake and unlock observers in two separate tables, so each hook tells only its own kind.
 */
#pragma once

#include "../SessionEvents.h"
#include "../Shared/ObserverTable.h"

namespace orbel::platform::sim {

// Waking and unlocking when a test says so.
class SimSessionEvents : public SessionEvents {
public:
    Handle observeWake(std::function<void()> observer) override { return m_wake.add(std::move(observer)); }
    Handle observeUnlock(std::function<void()> observer) override {
        return m_unlock.add(std::move(observer));
    }

    // Hooks.
    void wake() { m_wake.notify(); }
    void unlock() { m_unlock.notify(); }
    // An observer registered for both events counts twice, since this adds the sizes of the two
    // tables.
    std::size_t observerCount() const { return m_wake.size() + m_unlock.size(); }

private:
    ObserverTable<void()> m_wake;
    ObserverTable<void()> m_unlock;
};

} // namespace orbel::platform::sim
