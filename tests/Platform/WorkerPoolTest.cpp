// The recognition workers: threads that exist only while there is work, and the check's thread that
// yields the processor to everything else.
#include "Platform/Linux/WorkerPool.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <sched.h>
#include <thread>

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

// A pool's end tells a job under way to stop; one that waits for its jobs returns once the job
// has ended, one that leaves them returns at once (a job at idle priority may wait long for a
// processor, and an engine's load cannot be stopped: the program's quit must not wait for them).
TEST(WorkerPoolTest, APoolsEndWaitsForAJobUnderWayOrLeavesItToEndAsItsEndingSays) {
    for (const auto ending : {WorkerPool::Ending::waitForJobs, WorkerPool::Ending::leaveJobsToEnd}) {
        const bool waits = ending == WorkerPool::Ending::waitForJobs;
        SCOPED_TRACE(waits ? "waits" : "leaves");
        Gate gate;
        auto started = std::make_shared<std::atomic<bool>>(false);
        auto jobEnded = std::make_shared<std::atomic<bool>>(false);
        std::atomic<bool> poolGone{false};
        std::atomic<bool> jobEndedWhenPoolWent{false};
        auto pool = std::make_unique<WorkerPool>(1, "test-ending", WorkerPool::Priority::normal, ending);
        pool->enqueue([&gate, started, jobEnded](const std::atomic<bool>& stopping) {
            *started = true;
            while (!stopping)
                std::this_thread::yield();
            gate.pass(); // the stop was seen
            *jobEnded = true;
        });
        // A pool that ends before its job started drops the job.
        ASSERT_TRUE(test::waitFor([&] { return started->load(); }, 60000)) << "the job never started";
        std::thread ender([&] {
            pool.reset();
            jobEndedWhenPoolWent = jobEnded->load();
            poolGone = true;
        });
        gate.waitForWaiting(1);
        if (waits)
            EXPECT_FALSE(poolGone) << "the pool went while its job was under way";
        else
            EXPECT_TRUE(test::waitFor([&] { return poolGone.load(); }, 60000)) << "the pool waited for its job";
        gate.open();
        ender.join();
        ASSERT_TRUE(test::waitFor([&] { return jobEnded->load(); }, 60000)) << "the job never ended";
        EXPECT_EQ(jobEndedWhenPoolWent, waits);
    }
}

} // namespace
} // namespace orbel::platform::linuxbackend
