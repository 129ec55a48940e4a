#include "Platform/Linux/LinuxScheduler.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace orbel::platform::linuxbackend {
namespace {

using namespace std::chrono_literals;

// Runs the event loop until `done` or a generous deadline, so a broken timer fails instead of hanging.
void spinUntil(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(5000);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    loop.exec();
}

TEST(LinuxSchedulerTest, WorkHopsBackToTheMainThreadInOrder) {
    LinuxScheduler scheduler;
    const auto mainThread = std::this_thread::get_id();
    std::vector<int> order;
    bool continuationOnMain = false;
    auto queue = scheduler.serialQueue("test");
    std::atomic<int> onQueue{0};
    for (int i = 0; i < 50; ++i)
        queue->async([&onQueue, i] {
            if (onQueue.load() == i)
                onQueue.store(i + 1);
        });
    queue->sync([] {});
    EXPECT_EQ(onQueue.load(), 50);

    scheduler.background([] {},
                         [&] {
                             continuationOnMain = std::this_thread::get_id() == mainThread;
                             order.push_back(2);
                         });
    scheduler.post([&] { order.push_back(1); });
    spinUntil([&] { return order.size() == 2; });
    EXPECT_TRUE(continuationOnMain);
    EXPECT_EQ(order.size(), 2u);
}

TEST(LinuxSchedulerTest, CancelledTimersNeverFireAndRepeatingOnesRepeat) {
    LinuxScheduler scheduler;
    int cancelledFired = 0;
    int ticks = 0;
    {
        auto cancelled = scheduler.after(0s, [&] { ++cancelledFired; });
    }
    Handle repeating;
    repeating = scheduler.every(0.001s, [&] {
        if (++ticks == 3)
            repeating.release();
    });
    spinUntil([&] { return !repeating.isActive(); });
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(cancelledFired, 0);
}

} // namespace
} // namespace orbel::platform::linuxbackend
