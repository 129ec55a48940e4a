// The recognition workers: threads that exist only while there is work, and the check's thread that
// yields the processor to everything else.
#include "Platform/Linux/WorkerPool.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <sched.h>

namespace orbel::platform::linuxbackend {
namespace {

// Holds every job until the test opens it.
class Gate {
public:
    void pass() {
        std::unique_lock lock(m_mutex);
        ++m_waiting;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    void waitForWaiting(int count) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_waiting >= count; });
    }
    void open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_waiting = 0;
    bool m_open = false;
};

TEST(WorkerPoolTest, WorkersStartWithWorkUpToTheLimitAndEndOnceTheQueueIsEmpty) {
    WorkerPool pool(3, "test-workers");
    EXPECT_EQ(pool.threadCount(), 0) << "no thread before the first job";
    Gate gate;
    std::atomic<int> done{0};
    for (int i = 0; i < 5; ++i)
        pool.enqueue([&](const std::atomic<bool>&) {
            gate.pass();
            ++done;
        });
    gate.waitForWaiting(3);
    EXPECT_EQ(pool.threadCount(), 3) << "never more threads than workers";
    gate.open();
    ASSERT_TRUE(test::waitFor([&] { return done == 5 && pool.threadCount() == 0; }, 60000))
        << done << " jobs done, " << pool.threadCount() << " threads left";

    // A later job starts a thread again.
    std::atomic<bool> ranAgain{false};
    pool.enqueue([&](const std::atomic<bool>&) { ranAgain = true; });
    ASSERT_TRUE(test::waitFor([&] { return ranAgain.load() && pool.threadCount() == 0; }, 60000));
}

TEST(WorkerPoolTest, AnIdlePoolRunsItsJobsAtIdlePriorityAndANormalOneAtNormalPriority) {
    WorkerPool normal(1, "test-normal");
    WorkerPool idle(1, "test-idle", WorkerPool::Priority::idle);
    std::atomic<int> idlePolicy{-1};
    std::atomic<int> normalPolicy{-1};
    idle.enqueue([&](const std::atomic<bool>&) { idlePolicy = sched_getscheduler(0); });
    normal.enqueue([&](const std::atomic<bool>&) { normalPolicy = sched_getscheduler(0); });
    ASSERT_TRUE(test::waitFor([&] { return idlePolicy >= 0 && normalPolicy >= 0; }, 60000));
    EXPECT_EQ(idlePolicy, SCHED_IDLE);
    EXPECT_EQ(normalPolicy, SCHED_OTHER);
}

// At idle priority a thread may wait long for a processor; the program's quit must not wait for it.
TEST(WorkerPoolTest, AnIdlePoolGoesWithoutWaitingForItsJobWhichStillSeesTheStop) {
    Gate gate;
    auto sawStop = std::make_shared<std::atomic<int>>(-1);
    {
        WorkerPool idle(1, "test-idle", WorkerPool::Priority::idle);
        idle.enqueue([&gate, sawStop](const std::atomic<bool>& stopping) {
            gate.pass();
            *sawStop = stopping ? 1 : 0;
        });
        gate.waitForWaiting(1);
    } // the pool goes while its job is held
    gate.open();
    ASSERT_TRUE(test::waitFor([&] { return *sawStop >= 0; }, 60000));
    EXPECT_EQ(*sawStop, 1);
}

} // namespace
} // namespace orbel::platform::linuxbackend
