#include "Platform/Linux/LinuxScheduler.h"
#include "Platform/Linux/CoalescedTimers.h"

#include <QAbstractEventDispatcher>

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QSemaphore>
#include <QTimer>

#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>
#include <thread>

namespace orbel::platform::linuxbackend {
namespace {

using namespace std::chrono_literals;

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
    orbel::test::waitFor([&] { return order.size() == 2; });
    EXPECT_TRUE(continuationOnMain);
    EXPECT_EQ(order.size(), 2u);
}

// Qt starts a child process as a clone that shares the parent's memory. Under ThreadSanitizer the
// runtime must not take it for a fork (scripts/sanitize preloads what keeps it apart), or it stops
// seeing the main thread's locks, or, where a thread already ran, all the main thread does: the
// hand-offs to and from the main thread after a child process ran then read as races.
class LinuxSchedulerChildProcessTest : public testing::TestWithParam<bool> {};

TEST_P(LinuxSchedulerChildProcessTest, HandOffsToAndFromTheMainThreadHoldAfterAChildProcessRan) {
    const bool queueRanBeforeTheChild = GetParam();
    LinuxScheduler scheduler;
    std::vector<int> values{1, 2, 3};
    std::shared_ptr<SerialQueue> queue;
    if (queueRanBeforeTheChild) {
        queue = scheduler.serialQueue("test");
        queue->sync([] {});
    }
    QProcess child;
    child.start("true", {});
    ASSERT_TRUE(child.waitForFinished());
    if (!queue)
        queue = scheduler.serialQueue("test");
    int sum = 0;
    queue->sync([&] {
        for (int value : values)
            sum += value;
        values.push_back(sum);
    });
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 6}));
    values.push_back(7);
    queue->async([&] { values.push_back(values.size()); });
    queue.reset();
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 6, 7, 5}));

    std::vector<int> seen;
    std::thread worker([&] {
        std::vector<int> made{8, 9};
        scheduler.post([&seen, made] { seen = made; });
    });
    worker.join();
    ASSERT_TRUE(orbel::test::waitFor([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, (std::vector<int>{8, 9}));
}

INSTANTIATE_TEST_SUITE_P(AloneOrBesideAThread, LinuxSchedulerChildProcessTest, testing::Bool());

// Qt may drop its last hold on a posted closure on the posting thread, after the main thread ran it;
// what the closure captured must still end on the main thread.
TEST(LinuxSchedulerTest, WhatAPostFromAWorkerCapturedEndsOnTheMainThread) {
    LinuxScheduler scheduler;
    const auto mainThread = std::this_thread::get_id();
    constexpr int kPosts = 2000;
    std::atomic<int> ran{0};
    std::atomic<int> endedElsewhere{0};
    std::atomic<int> ended{0};
    std::thread worker([&] {
        for (int i = 0; i < kPosts; ++i) {
            std::shared_ptr<int> probe(new int(i), [&](int* value) {
                if (std::this_thread::get_id() != mainThread)
                    ++endedElsewhere;
                ++ended;
                delete value;
            });
            scheduler.post([probe = std::move(probe), &ran] { ++ran; });
        }
    });
    EXPECT_TRUE(orbel::test::waitFor([&] { return ended.load() == kPosts; }, 60000));
    worker.join();
    EXPECT_EQ(ran.load(), kPosts);
    EXPECT_EQ(endedElsewhere.load(), 0);
}

// A post still queued when the main thread drops its events (as when the application ends) never
// runs, and what it captured ends on the main thread after the poster's hand-off. The poster
// says it is done through Qt's semaphore, which ThreadSanitizer does not see, so only the
// hand-off itself can order the two threads.
TEST(LinuxSchedulerTest, APostDroppedBeforeItRanIsLetGoOfOnTheMainThread) {
    LinuxScheduler scheduler;
    const auto mainThread = std::this_thread::get_id();
    bool ran = false;
    std::optional<std::thread::id> endedOn;
    QSemaphore posted;
    std::thread worker([&] {
        std::shared_ptr<int> probe(new int(1), [&](int* value) {
            endedOn = std::this_thread::get_id();
            delete value;
        });
        scheduler.post([probe = std::move(probe), &ran] { ran = *probe == 1; });
        posted.release();
    });
    posted.acquire();
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    EXPECT_FALSE(ran);
    EXPECT_EQ(endedOn, mainThread);
    worker.join();
}

TEST(LinuxSchedulerTest, AQueueReleasedByItsOwnLastTaskEndsQuietly) {
    LinuxScheduler scheduler;
    std::atomic<bool> ranAfter{false};
    auto queue = scheduler.serialQueue("released inside");
    std::shared_ptr<SerialQueue> last = queue;
    // The queue waits until the caller has let go, so its task drops the last owner.
    std::promise<void> callerLetGo;
    queue->async([letGo = callerLetGo.get_future().share()] { letGo.wait(); });
    queue->async([last = std::move(last), &ranAfter]() mutable {
        // The caller has let go already: this drops the last owner on the queue's own thread.
        last.reset();
        ranAfter = true;
    });
    queue.reset();
    callerLetGo.set_value();
    EXPECT_TRUE(orbel::test::waitFor([&] { return ranAfter.load(); }));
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
    orbel::test::waitFor([&] { return !repeating.isActive(); });
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(cancelledFired, 0);
}

// Two timers with slack, started apart: each firing of the slower one comes in the same wake-up
// of the event loop as one of the faster one's, so together they wake no more than the faster alone.
TEST(LinuxSchedulerTest, TimersWithSlackShareTheirWakeUps) {
    LinuxScheduler clock;
    CoalescedTimers timers([&clock] { return clock.uptime(); });
    int wakeUps = 0;
    // Ends the count with the test: the dispatcher outlives it, and later tests wake it too.
    QObject counting;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &counting,
                     [&] { ++wakeUps; });
    std::vector<int> fastWakeUps, slowWakeUps;
    const Handle fast = timers.add(0.1, 0.05, [&] { fastWakeUps.push_back(wakeUps); });
    Handle slow;
    // The slower one starts at another moment than the faster one.
    const Handle starter = clock.after(
        Duration(0.13), [&] { slow = timers.add(0.2, 0.1, [&] { slowWakeUps.push_back(wakeUps); }); });
    ASSERT_TRUE(test::waitFor([&] { return slowWakeUps.size() >= 3; }));
    for (const int wakeUp : slowWakeUps)
        EXPECT_NE(std::find(fastWakeUps.begin(), fastWakeUps.end(), wakeUp), fastWakeUps.end());

    // A stopped timer no longer fires; the other goes on.
    slow = {};
    const std::size_t slowFirings = slowWakeUps.size();
    const std::size_t fastFirings = fastWakeUps.size();
    ASSERT_TRUE(test::waitFor([&] { return fastWakeUps.size() >= fastFirings + 4; }));
    EXPECT_EQ(slowWakeUps.size(), slowFirings);
}

} // namespace
} // namespace orbel::platform::linuxbackend
