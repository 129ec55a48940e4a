#include "SimInputMonitors.h"

#include "../Scheduler.h"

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

} // namespace orbel::platform::sim
