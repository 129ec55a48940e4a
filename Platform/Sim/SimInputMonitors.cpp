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

} // namespace orbel::platform::sim
