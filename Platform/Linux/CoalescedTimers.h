#pragma once

#include "../Handle.h"

#include <QTimer>

#include <functional>
#include <map>
#include <memory>

namespace orbel::platform::linuxbackend {

// Repeating timers that allow some slack share their wake-ups: each fires at the multiples of
// its interval on the monotonic clock, so a 10-second timer fires in the same wake-up as every
// other tick of a 5-second one, and one timer of the event loop stands for them all.
class CoalescedTimers {
public:
    // `uptime`: the monotonic clock, in seconds.
    explicit CoalescedTimers(std::function<double()> uptime);
    ~CoalescedTimers();

    // The first firing comes at the first multiple of `interval` at least `interval − tolerance`
    // from now; dropping the handle stops the timer.
    Handle add(double interval, double tolerance, std::function<void()> fn);

private:
    struct Timer {
        double interval = 0;
        double due = 0;
        std::function<void()> fn;
    };
    struct State {
        std::map<int, Timer> timers;
        int nextId = 0;
    };

    void fire();
    void arm();

    std::function<double()> m_uptime;
    std::shared_ptr<State> m_state = std::make_shared<State>();
    QTimer m_timer;
};

} // namespace orbel::platform::linuxbackend
