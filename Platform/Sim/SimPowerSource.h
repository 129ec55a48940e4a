/*
 * Holds the kind of power source a test sets, starting on mains. The kind is stored at once, so
 * current() gives it before the posted notification runs.
 */
#pragma once

#include "../PowerSource.h"
#include "../Shared/ObserverTable.h"
#include "SimScheduler.h"

#include <memory>

namespace orbel::platform::sim {

// A settable power source; a change reaches observers through the scheduler's posted work.
class SimPowerSource : public PowerSource {
public:
    explicit SimPowerSource(std::shared_ptr<SimScheduler> scheduler) : m_scheduler(std::move(scheduler)) {}

    PowerSourceKind current() const override { return m_kind; }
    Handle observeChanges(std::function<void()> changed) override {
        return m_observers.add(std::move(changed));
    }

    void set(PowerSourceKind kind) {
        m_kind = kind;
        // Posted on each call, even when the kind stays the same. It carries its own copy of the
        // table and does not refer to this object.
        m_scheduler->post([observers = m_observers] { observers.notify(); });
    }

private:
    std::shared_ptr<SimScheduler> m_scheduler;
    PowerSourceKind m_kind = PowerSourceKind::mains;
    ObserverTable<void()> m_observers;
};

} // namespace orbel::platform::sim
