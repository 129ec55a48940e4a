#include "LinuxScheduler.h"

#include "MainThreadPost.h"
#include "ThreadHandOff.h"

#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include <time.h>

namespace orbel::platform::linuxbackend {

namespace {

// One worker thread running the queue's work in order. The queue may be released by one of its
// own tasks (the last owner let go there): the thread then ends after that task instead of
// waiting for itself, and keeps the state it still reads alive on its own.
class ThreadSerialQueue : public SerialQueue {
public:
    ThreadSerialQueue() : m_state(std::make_shared<State>()), m_thread([state = m_state] { run(*state); }) {}
    ~ThreadSerialQueue() override {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->stopping = true;
        }
        m_state->wake.notify_one();
        if (std::this_thread::get_id() == m_thread.get_id())
            m_thread.detach();
        else
            m_thread.join();
    }

    void async(std::function<void()> work) override {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->work.push_back(std::move(work));
        }
        m_state->wake.notify_one();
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
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::function<void()>> work;
        bool stopping = false;
    };

    static void run(State& state) {
        for (;;) {
            std::function<void()> next;
            {
                std::unique_lock lock(state.mutex);
                state.wake.wait(lock, [&state] { return state.stopping || !state.work.empty(); });
                if (state.work.empty())
                    return; // stopping, and everything queued has run
                next = std::move(state.work.front());
                state.work.pop_front();
            }
            next();
        }
    }

    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

// The address work started on the pool is handed over at: the closure Qt runs there was made on the
// thread that started it.
char backgroundHandOff = 0;

} // namespace

LinuxScheduler::LinuxScheduler() : m_coalesced([this] { return uptime(); }) {}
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
    if (tolerance.count() > 0 && interval.count() >= 1)
        return m_coalesced.add(interval.count(), tolerance.count(), std::move(fn));
    return startTimer(interval, true, tolerance, std::move(fn));
}

void LinuxScheduler::post(std::function<void()> fn) {
    postToMainThread(std::move(fn));
}

std::shared_ptr<SerialQueue> LinuxScheduler::serialQueue(const QString&) {
    return std::make_shared<ThreadSerialQueue>();
}

void LinuxScheduler::background(std::function<void()> work, std::function<void()> then) {
    std::function<void()> task = [work = std::move(work), then = std::move(then)]() mutable {
        // Before the closure's own captures are read: they were written on the starting thread.
        handOffAcquire(&backgroundHandOff);
        work();
        // The work's captures end here, on the worker, before the answer goes to the main thread.
        work = nullptr;
        if (then)
            postToMainThread(std::move(then));
    };
    handOffRelease(&backgroundHandOff);
    QThreadPool::globalInstance()->start(std::move(task));
}

} // namespace orbel::platform::linuxbackend
