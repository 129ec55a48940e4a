#pragma once

#include "../Scheduler.h"

#include <QElapsedTimer>
#include <QObject>

namespace orbel::platform::linuxbackend {

// Qt's event loop for timers and posts, worker threads for queues.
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
};

} // namespace orbel::platform::linuxbackend
