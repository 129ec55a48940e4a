/*
 * Runs timers, posted work and queued work on the calling thread, under a clock that moves only
 * when told. Advancing drains pending work, then fires due timers one at a time and drains again
 * after each. Background work runs on a queue of its own and hands its follow-up to the posted
 * list. The posted list and each queue have a mutex; the timer table and the clock have none, so
 * they belong to the thread that drives the scheduler.
 */
#include "SimScheduler.h"

#include <QTimeZone>

#include <algorithm>

namespace orbel::platform::sim {

// Work may be queued from a real thread (a frame stream's), as it may be posted: the list is
// guarded; it runs where `drain` is called.
struct SimScheduler::Queue : SerialQueue {
    std::mutex mutex;
    std::deque<std::function<void()>> work;

    void async(std::function<void()> fn) override {
        std::lock_guard lock(mutex);
        work.push_back(std::move(fn));
    }
    void sync(std::function<void()> fn) override {
        // Whatever was queued earlier runs first, as on a real serial queue.
        runAll();
        fn();
    }
    bool runAll() {
        bool ran = false;
        for (;;) {
            std::function<void()> fn;
            {
                // The lock covers only the removal. Holding it during the call would deadlock as
                // soon as the work queued more onto this same queue.
                std::lock_guard lock(mutex);
                if (work.empty())
                    return ran;
                fn = std::move(work.front());
                work.pop_front();
            }
            fn();
            ran = true;
        }
    }
};

SimScheduler::SimScheduler() : m_backgroundQueue(std::make_shared<Queue>()) {
    setNow(QDateTime(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC));
    m_queues.push_back(m_backgroundQueue);
}

QDateTime SimScheduler::now() const {
    // Wall time follows uptime through a fixed offset, so changing the uptime directly moves this
    // clock too.
    const qint64 ms = m_wallOffsetMs + static_cast<qint64>(m_uptime * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

void SimScheduler::setNow(const QDateTime& wallClock) {
    // At an uptime of 1000 s, the offset is the given time less 1,000,000 ms; advancing by 5 s
    // then reads five seconds later.
    m_wallOffsetMs = wallClock.toMSecsSinceEpoch() - static_cast<qint64>(m_uptime * 1000.0);
}

Handle SimScheduler::addTimer(double delay, double interval, bool repeating, std::function<void()> fn) {
    const std::uint64_t sequence = m_nextSequence++;
    m_timers[sequence] = std::make_shared<Timer>(
        Timer{sequence, m_uptime + std::max(0.0, delay), interval, repeating, std::move(fn)});
    // Sequence numbers are not reused, so releasing the handle of a timer that already fired
    // erases nothing.
    return Handle([weak = std::weak_ptr<TimerTable>(m_timerTable), sequence] {
        if (auto table = weak.lock())
            table->erase(sequence);
    });
}

Handle SimScheduler::after(Duration delay, std::function<void()> fn) {
    return addTimer(delay.count(), 0, false, std::move(fn));
}

// The first call comes one whole interval from now. The tolerance is ignored.
Handle SimScheduler::every(Duration interval, std::function<void()> fn, Duration) {
    // A zero interval would fire forever within one instant; treat it as a microsecond.
    const double step = std::max(interval.count(), 1e-6);
    return addTimer(step, step, true, std::move(fn));
}

void SimScheduler::post(std::function<void()> fn) {
    std::lock_guard lock(m_postMutex);
    m_posted.push_back(std::move(fn));
}

std::shared_ptr<SerialQueue> SimScheduler::serialQueue(const QString&) {
    auto queue = std::make_shared<Queue>();
    m_queues.push_back(queue);
    return queue;
}

void SimScheduler::background(std::function<void()> work, std::function<void()> then) {
    // The follow-up is posted only once the work has returned, so it runs with the main thread's
    // work. It may be empty, but the work itself must be callable.
    m_backgroundQueue->async([this, work = std::move(work), then = std::move(then)]() mutable {
        work();
        if (then)
            post(std::move(then));
    });
}

bool SimScheduler::runPosted() {
    bool ran = false;
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard lock(m_postMutex);
            if (m_posted.empty())
                break;
            fn = std::move(m_posted.front());
            m_posted.pop_front();
        }
        fn();
        ran = true;
    }
    return ran;
}

bool SimScheduler::runQueues() {
    bool ran = false;
    std::erase_if(m_queues, [](const std::weak_ptr<Queue>& q) { return q.expired(); });
    // Iterates over a copy because running work may ask for a new serial queue, which appends to
    // the member list and could invalidate the iterators.
    const auto queues = m_queues;
    for (const auto& weak : queues) {
        // The queue runs on the left of the `||`; the other way round, an earlier success would
        // skip the remaining queues.
        if (auto queue = weak.lock())
            ran = queue->runAll() || ran;
    }
    return ran;
}

void SimScheduler::drain() {
    // Posted work is exhausted before each pass over the queues. Work that keeps requeuing itself
    // would keep this loop from ending.
    while (runPosted() || runQueues()) {
    }
}

void SimScheduler::advance(Duration delta) {
    const double target = m_uptime + std::max(0.0, delta.count());
    drain();
    for (;;) {
        std::shared_ptr<Timer> next;
        for (const auto& [sequence, timer] : m_timers) {
            // The strict comparison keeps the lowest sequence among equal due times. The table is
            // scanned afresh each round, so timers that a callback adds or cancels count at once.
            if (timer->due <= target && (!next || timer->due < next->due))
                next = timer;
        }
        if (!next)
            break;
        // An overdue timer, as after the uptime was set forward, must not turn the clock back.
        m_uptime = std::max(m_uptime, next->due);
        // Rescheduling or erasing comes before the call, so a callback can cancel its own
        // repetition. The next due time builds on the last one: a 10 s timer made at 1000 and
        // advanced by 25 s fires at 1010 and 1020, then waits for 1030.
        if (next->repeating)
            next->due += next->interval;
        else
            m_timers.erase(next->sequence);
        // The timer object stays alive through its own call even if the callback cancels it.
        auto fn = next->fn;
        fn();
        drain();
    }
    m_uptime = target;
}

std::size_t SimScheduler::pendingTimerCount() const {
    return m_timers.size();
}

std::vector<double> SimScheduler::repeatingIntervals() const {
    std::vector<double> intervals;
    for (const auto& [sequence, timer] : m_timers) {
        if (timer->repeating)
            intervals.push_back(timer->interval);
    }
    return intervals;
}

} // namespace orbel::platform::sim
