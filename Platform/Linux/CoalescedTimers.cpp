/*
 * Runs many repeating timers on one single-shot QTimer. Due times are multiples of each interval,
 * so timers with related intervals meet; fire() runs what is due and arm() sets the QTimer for the
 * nearest due time left.
 */
#include "CoalescedTimers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orbel::platform::linuxbackend {

namespace {
// How early a timer due in the same wake-up may run: the event loop's own lateness.
constexpr double kSameWakeUp = 0.05;
} // namespace

CoalescedTimers::CoalescedTimers(std::function<double()> uptime) : m_uptime(std::move(uptime)) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { fire(); });
}

CoalescedTimers::~CoalescedTimers() = default;

Handle CoalescedTimers::add(double interval, double tolerance, std::function<void()> fn) {
    // The interval must be above zero, as it is a divisor below. At uptime 12 with interval 10 and
    // tolerance 3, the earliest moment is 19, which rounds up to a first firing at 20.
    const double earliest = m_uptime() + interval - std::min(tolerance, interval);
    const int id = m_state->nextId++;
    m_state->timers[id] = Timer{interval, std::ceil(earliest / interval) * interval, std::move(fn)};
    arm();
    return Handle([this, id, alive = std::weak_ptr<State>(m_state)] {
        if (const auto state = alive.lock()) {
            state->timers.erase(id);
            arm();
        }
    });
}

void CoalescedTimers::fire() {
    const double now = m_uptime();
    // The ids are collected first because a callback may add or drop timers, which would change
    // the map during the loop.
    std::vector<int> due;
    for (const auto& [id, timer] : m_state->timers) {
        if (timer.due <= now + kSameWakeUp)
            due.push_back(id);
    }
    for (const int id : due) {
        // An earlier timer's work may have stopped this one.
        const auto found = m_state->timers.find(id);
        if (found == m_state->timers.end())
            continue;
        Timer& timer = found->second;
        // Ticks missed while the machine slept are not caught up.
        do
            timer.due += timer.interval;
        while (timer.due <= now);
        // Copied because the callback may drop its own handle, which erases the timer and would
        // destroy the function while it runs.
        const std::function<void()> fn = timer.fn;
        fn();
    }
    arm();
}

void CoalescedTimers::arm() {
    if (m_state->timers.empty()) {
        m_timer.stop();
        return;
    }
    double next = m_state->timers.begin()->second.due;
    for (const auto& [id, timer] : m_state->timers)
        next = std::min(next, timer.due);
    const double wait = std::max(0.0, next - m_uptime());
    m_timer.start(int(std::min(std::ceil(wait * 1000), 2147483647.0)));
}

} // namespace orbel::platform::linuxbackend
