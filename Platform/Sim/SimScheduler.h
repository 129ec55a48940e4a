#pragma once

#include "../Scheduler.h"

#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace orbel::platform::sim {

// Virtual time: nothing happens until the test advances the clock or drains the queues.
class SimScheduler : public Scheduler {
public:
    SimScheduler();

    QDateTime now() const override;
    double uptime() const override { return m_uptime; }
    Handle after(Duration delay, std::function<void()> fn) override;
    Handle every(Duration interval, std::function<void()> fn, Duration tolerance = Duration(0)) override;
    void post(std::function<void()> fn) override;
    std::shared_ptr<SerialQueue> serialQueue(const QString& label) override;
    void background(std::function<void()> work, std::function<void()> then) override;

    // Moves both clocks forward, firing due timers in time order (ties in creation order)
    // and running posted work after each.
    void advance(Duration delta);
    // Runs posted work, queued work and background work until nothing is left.
    void drain();
    // Runs only the work posted to the main thread (injected events, continuations); queued and
    // background work waits, as on a busy worker.
    void runMainThreadWork() { runPosted(); }
    void setNow(const QDateTime& wallClock);
    void setUptime(double seconds) { m_uptime = seconds; }
    std::size_t pendingTimerCount() const;
    // Intervals of the live repeating timers, for checks on polling.
    std::vector<double> repeatingIntervals() const;

private:
    struct Timer {
        std::uint64_t sequence;
        double due;
        double interval;
        bool repeating;
        std::function<void()> fn;
    };
    struct Queue;

    Handle addTimer(double delay, double interval, bool repeating, std::function<void()> fn);
    bool runPosted();
    bool runQueues();

    double m_uptime = 1000.0;
    qint64 m_wallOffsetMs = 0; // wall clock = m_wallOffsetMs + uptime
    std::uint64_t m_nextSequence = 1;
    using TimerTable = std::map<std::uint64_t, std::shared_ptr<Timer>>;
    // Shared so that a handle outliving the scheduler releases nothing.
    std::shared_ptr<TimerTable> m_timerTable = std::make_shared<TimerTable>();
    TimerTable& m_timers = *m_timerTable;
    std::mutex m_postMutex;
    std::deque<std::function<void()>> m_posted;
    std::vector<std::weak_ptr<Queue>> m_queues;
    std::shared_ptr<Queue> m_backgroundQueue;
};

} // namespace orbel::platform::sim
