#pragma once

#include "Handle.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace orbel::platform {

using Duration = std::chrono::duration<double>; // seconds

// Work run one item at a time, in order, off the main thread.
class SerialQueue {
public:
    virtual ~SerialQueue() = default;
    virtual void async(std::function<void()> work) = 0;
    // Runs the work on the queue and waits for it; only where the product must have the answer now.
    virtual void sync(std::function<void()> work) = 0;
};

// The only source of time and timers for product code.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    // Wall-clock time, for stored dates.
    virtual QDateTime now() const = 0;
    // Monotonic seconds since an arbitrary start, for thresholds and intervals.
    virtual double uptime() const = 0;

    // Runs `fn` once on the main thread after `delay`; dropping the handle cancels it.
    virtual Handle after(Duration delay, std::function<void()> fn) = 0;
    // Runs `fn` on the main thread every `interval`; `tolerance` lets the system coalesce wake-ups.
    virtual Handle every(Duration interval, std::function<void()> fn, Duration tolerance = Duration(0)) = 0;
    // Runs `fn` on the main thread soon; safe to call from any thread.
    virtual void post(std::function<void()> fn) = 0;

    virtual std::shared_ptr<SerialQueue> serialQueue(const QString& label) = 0;
    // Runs `work` on a worker, then `then` on the main thread.
    virtual void background(std::function<void()> work, std::function<void()> then) = 0;
};

} // namespace orbel::platform
