#include "LinuxScheduler.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <time.h>

namespace orbel::platform::linuxbackend {

namespace {

// One worker thread running the queue's work in order.
class ThreadSerialQueue : public SerialQueue {
public:
    ThreadSerialQueue() : m_thread([this] { run(); }) {}
    ~ThreadSerialQueue() override {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    void async(std::function<void()> work) override {
        {
            std::lock_guard lock(m_mutex);
            m_work.push_back(std::move(work));
        }
        m_wake.notify_one();
    }

    void sync(std::function<void()> work) override {
        if (std::this_thread::get_id() == m_thread.get_id()) {
            work();
            return;
        }
        std::mutex doneMutex;
        std::condition_variable doneSignal;
        bool done = false;
        async([&] {
            work();
            std::lock_guard lock(doneMutex);
            done = true;
            doneSignal.notify_one();
        });
        std::unique_lock lock(doneMutex);
        doneSignal.wait(lock, [&] { return done; });
    }

private:
    void run() {
        for (;;) {
            std::function<void()> next;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_work.empty(); });
                if (m_work.empty())
                    return; // stopping, and everything queued has run
                next = std::move(m_work.front());
                m_work.pop_front();
            }
            next();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_work;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace

LinuxScheduler::LinuxScheduler() = default;
LinuxScheduler::~LinuxScheduler() = default;

QDateTime LinuxScheduler::now() const {
    return QDateTime::currentDateTimeUtc();
}

double LinuxScheduler::uptime() const {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

Handle LinuxScheduler::startTimer(Duration interval, bool repeating, Duration tolerance,
                                  std::function<void()> fn) {
    auto* timer = new QTimer(&m_context);
    const double ms = std::max(0.0, interval.count() * 1000.0);
    timer->setInterval(static_cast<int>(std::min(ms, 2147483647.0)));
    timer->setSingleShot(!repeating);
    // Short intervals need precision; long ones with a tolerance may be coalesced.
    if (ms < 20)
        timer->setTimerType(Qt::PreciseTimer);
    else if (tolerance.count() > 0)
        timer->setTimerType(Qt::CoarseTimer);
    QPointer<QTimer> guard(timer);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, repeating, fn = std::move(fn)] {
        if (!repeating)
            timer->deleteLater();
        fn();
    });
    timer->start();
    return Handle([guard] {
        if (guard) {
            guard->stop();
            guard->deleteLater();
        }
    });
}

Handle LinuxScheduler::after(Duration delay, std::function<void()> fn) {
    return startTimer(delay, false, Duration(0), std::move(fn));
}

Handle LinuxScheduler::every(Duration interval, std::function<void()> fn, Duration tolerance) {
    return startTimer(interval, true, tolerance, std::move(fn));
}

void LinuxScheduler::post(std::function<void()> fn) {
    QObject* target = QCoreApplication::instance();
    if (!target)
        return;
    QMetaObject::invokeMethod(target, std::move(fn), Qt::QueuedConnection);
}

std::shared_ptr<SerialQueue> LinuxScheduler::serialQueue(const QString&) {
    return std::make_shared<ThreadSerialQueue>();
}

void LinuxScheduler::background(std::function<void()> work, std::function<void()> then) {
    QThreadPool::globalInstance()->start([this, work = std::move(work), then = std::move(then)]() mutable {
        work();
        if (then)
            post(std::move(then));
    });
}

} // namespace orbel::platform::linuxbackend
