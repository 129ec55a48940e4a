#pragma once

#include "../Scheduler.h"
#include "CoalescedTimers.h"

#include <QElapsedTimer>
#include <QObject>

namespace orbel::platform::linuxbackend {

// Qt's event loop for timers and posts, worker threads for queues. Repeating timers of a second or
// more that allow some slack share their wake-ups.
class LinuxScheduler : public Scheduler {
public:
    LinuxScheduler();
    ~LinuxScheduler() override;

    QDateTime now() const override;
    double uptime() const override;
    Handle after(Duration delay, std::function<void()> fn) override;
    Handle every(Duration interval, std::function<void()> fn, Duration tolerance = Duration(0)) override;
    void post(std::function<void()> fn) override;
    std::shared_ptr<SerialQueue> serialQueue(const QString& label) override;
    void background(std::function<void()> work, std::function<void()> then) override;

private:
    Handle startTimer(Duration interval, bool repeating, Duration tolerance, std::function<void()> fn);

    QObject m_context;
    CoalescedTimers m_coalesced;
};

} // namespace orbel::platform::linuxbackend
