#include "Platform/Linux/EnginePool.h"
#include "Platform/Linux/LinuxScheduler.h"
#include "Platform/Linux/WorkerPool.h"
#include "Platform/Sim/SimScheduler.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <set>

#include <sched.h>
#include <unistd.h>

namespace orbel::platform {
namespace {

using namespace std::chrono_literals;
using linuxbackend::EnginePool;

struct Census {
    int made = 0;
    int alive = 0;
    int loads = 0;
};

// Stands for a Tesseract engine: counts how many exist and how often one was loaded.
class FakeEngine {
public:
    explicit FakeEngine(Census& census) : m_census(census) {
        ++m_census.made;
        ++m_census.alive;
    }
    ~FakeEngine() { --m_census.alive; }
    void load() {
        if (!std::exchange(m_loaded, true))
            ++m_census.loads;
    }
    bool isLoaded() const { return m_loaded; }

private:
    Census& m_census;
    bool m_loaded = false;
};

// The pool on the simulated clock; its work waits in `running` until the test lets it end.
class EnginePoolTest : public ::testing::Test {
protected:
    static constexpr int kSize = 3;
    static constexpr Duration kIdle{15};

    std::shared_ptr<EnginePool<FakeEngine>> makePool() {
        return EnginePool<FakeEngine>::create(
            scheduler, [this](auto work) { running.push_back(std::move(work)); },
            {.size = kSize,
             .idleTime = kIdle,
             .afterRelease = [this] { ++trims; },
             .makeEngine = [this] { return std::make_unique<FakeEngine>(census); }});
    }
    // A job that loads its engine, as a recognition does.
    EnginePool<FakeEngine>::Job job(std::vector<FakeEngine*>* used = nullptr) {
        return [used](FakeEngine& engine, const std::atomic<bool>&) {
            engine.load();
            if (used)
                used->push_back(&engine);
        };
    }
    // Ends the oldest work under way, then lets the main thread take its answer.
    void finishOne() {
        ASSERT_FALSE(running.empty());
        auto work = std::move(running.front());
        running.pop_front();
        const std::atomic<bool> stopping{false};
        work(stopping);
        scheduler->drain();
    }
    void finishAll() {
        while (!running.empty())
            finishOne();
    }

    std::shared_ptr<sim::SimScheduler> scheduler = std::make_shared<sim::SimScheduler>();
    std::deque<EnginePool<FakeEngine>::Work> running;
    Census census;
    int trims = 0;
};

TEST_F(EnginePoolTest, IdleEnginesAreReleasedAfterTheIdleTimeAndTheMemoryIsHandedBack) {
    auto pool = makePool();
    pool->run(RecognitionUse::explicitRequest, job());
    pool->run(RecognitionUse::explicitRequest, job());
    finishAll();
    EXPECT_EQ(census.alive, 2);

    scheduler->advance(kIdle - 1s);
    finishAll();
    EXPECT_EQ(census.alive, 2) << "kept for the next request a while";

    // A request in the meantime takes a loaded engine and starts the idle time again.
    pool->run(RecognitionUse::backgroundCheck, job());
    finishAll();
    EXPECT_EQ(census.loads, 2) << "no engine loaded again";
    scheduler->advance(1s);
    finishAll();
    EXPECT_EQ(census.alive, 1) << "the engine nobody used for the idle time is released";
    EXPECT_EQ(trims, 1);
    scheduler->advance(kIdle);
    finishAll();
    EXPECT_EQ(census.alive, 0);
    EXPECT_EQ(pool->engineCount(), 0);
    EXPECT_EQ(trims, 2);

    // The next request loads an engine again.
    pool->run(RecognitionUse::explicitRequest, job());
    finishAll();
    EXPECT_EQ(census.loads, 3);
    EXPECT_EQ(census.alive, 1);
}

TEST_F(EnginePoolTest, AnEngineInUseIsNeverReleasedAndGoesOnceItsRecognitionHasEnded) {
    auto pool = makePool();
    std::vector<FakeEngine*> used;
    pool->run(RecognitionUse::explicitRequest, job(&used));
    pool->run(RecognitionUse::explicitRequest, job(&used));
    finishOne();
    ASSERT_EQ(running.size(), 1u) << "the second recognition is still in flight";

    scheduler->advance(kIdle * 3);
    while (running.size() > 1) { // the release, behind the recognition in flight
        auto release = std::move(running.back());
        running.pop_back();
        release(std::atomic<bool>{false});
    }
    EXPECT_EQ(census.alive, 1) << "only the idle engine went";
    EXPECT_EQ(pool->busyCount(), 1);

    finishOne();
    ASSERT_EQ(used.size(), 2u);
    EXPECT_TRUE(used.back()->isLoaded()) << "the engine in flight was never taken apart under it";
    scheduler->advance(kIdle);
    finishAll();
    EXPECT_EQ(census.alive, 0);
}

TEST_F(EnginePoolTest, BackgroundChecksShareOneEngineWhileAnExplicitRequestMayUseEveryEngine) {
    auto pool = makePool();
    EXPECT_EQ(pool->enginesFor(RecognitionUse::backgroundCheck), 1);
    EXPECT_EQ(pool->enginesFor(RecognitionUse::explicitRequest), kSize);

    std::vector<FakeEngine*> background;
    for (int i = 0; i < 3; ++i)
        pool->run(RecognitionUse::backgroundCheck, job(&background));
    EXPECT_EQ(running.size(), 1u) << "background checks run one at a time";

    // An explicit request is not held up by them and takes every engine left.
    for (int i = 0; i < kSize + 1; ++i)
        pool->run(RecognitionUse::explicitRequest, job());
    EXPECT_EQ(running.size(), std::size_t(kSize));
    EXPECT_EQ(census.made, kSize) << "never more engines than the pool's size";

    finishAll();
    EXPECT_EQ(census.made, kSize);
    ASSERT_EQ(background.size(), 3u);
    EXPECT_EQ(pool->busyCount(), 0);
}

TEST_F(EnginePoolTest, ABackgroundCheckAloneLoadsOneEngineAndAPartOfWorkUnderWayGoesFirst) {
    auto pool = makePool();
    std::vector<FakeEngine*> used;
    for (int i = 0; i < 4; ++i)
        pool->run(RecognitionUse::backgroundCheck, job(&used));
    finishAll();
    EXPECT_EQ(census.made, 1);
    EXPECT_EQ(census.loads, 1);
    ASSERT_EQ(used.size(), 4u);
    EXPECT_EQ(std::set<FakeEngine*>(used.begin(), used.end()).size(), 1u);

    // Fill the pool, queue a request, then a part of work already under way: the part runs first.
    std::vector<QString> order;
    for (int i = 0; i < kSize; ++i)
        pool->run(RecognitionUse::explicitRequest, job());
    pool->run(RecognitionUse::explicitRequest,
              [&](FakeEngine&, const std::atomic<bool>&) { order.push_back("queued"); });
    pool->run(
        RecognitionUse::explicitRequest,
        [&](FakeEngine&, const std::atomic<bool>&) { order.push_back("part"); }, true);
    finishAll();
    EXPECT_EQ(order, (std::vector<QString>{"part", "queued"}));
}

// A pool's owner may go while a job still runs on a thread that outlives it, a check's: that
// thread may give its engine back only during the process's exit, after the engine library's own
// state is gone. The idle engines go with the owner; the one in use is never taken apart after it,
// and no job asked for after it starts.
TEST_F(EnginePoolTest, WhenItsOwnerGoesIdleEnginesGoWithItAndTheOneInUseIsNeverTakenApart) {
    auto pool = makePool();
    for (int i = 0; i < kSize; ++i)
        pool->run(RecognitionUse::explicitRequest, job());
    while (running.size() > 1)
        finishOne();
    ASSERT_EQ(census.alive, kSize);
    pool->close();
    EXPECT_EQ(census.alive, 1) << "the idle engines went with the owner";
    pool->run(RecognitionUse::explicitRequest, job());
    pool.reset();

    finishAll(); // the last job ends, holding the pool's last share
    EXPECT_EQ(census.alive, 1) << "the engine in use was taken apart after its owner went";
    EXPECT_EQ(census.made, kSize) << "a job started after its owner went";
}

// Where a piece of work ran: the scheduling policy of its thread, and whether that was the main one.
struct Where {
    std::atomic<int> policy{-1};
    std::atomic<bool> onMainThread{false};

    void note() {
        onMainThread = gettid() == getpid();
        policy = sched_getscheduler(0);
    }
};

// An engine that notes where it was taken apart.
class PlacedEngine {
public:
    explicit PlacedEngine(Where& gone) : m_gone(gone) {}
    ~PlacedEngine() { m_gone.note(); }
    void load() { m_loaded = true; }
    bool isLoaded() const { return m_loaded; }

private:
    Where& m_gone;
    bool m_loaded = false;
};

// A background check's job runs at idle priority. Taking its engine apart and what follows (the
// heap's trim) take the allocator's locks, which an idle-priority thread may hold while it waits
// for a processor, and the main thread then waits too: both run at normal priority, off the main
// thread.
TEST(EnginePoolThreadsTest, AnIdlePriorityJobsEngineIsReleasedAtNormalPriorityOffTheMainThread) {
    Where jobRan;
    Where engineGone;
    Where afterRelease;
    linuxbackend::WorkerPool checkWorker(1, "test-check", linuxbackend::WorkerPool::Priority::idle);
    linuxbackend::WorkerPool releaser(1, "test-release");
    auto pool = EnginePool<PlacedEngine>::create(
        std::make_shared<linuxbackend::LinuxScheduler>(), checkWorker.enqueuer(),
        {.size = 1,
         .idleTime = Duration(0.05),
         .afterRelease = [&afterRelease] { afterRelease.note(); },
         .releaseOn = releaser.enqueuer(),
         .makeEngine = [&engineGone] { return std::make_unique<PlacedEngine>(engineGone); }});
    pool->run(RecognitionUse::backgroundCheck, [&jobRan](PlacedEngine& engine, const std::atomic<bool>&) {
        engine.load();
        jobRan.note();
    });
    ASSERT_TRUE(test::waitFor([&] { return afterRelease.policy >= 0; }, 120000)) << "the engine was released";

    EXPECT_EQ(jobRan.policy, SCHED_IDLE) << "the job ran at idle priority";
    for (const auto& [what, where] : {std::pair{"engine taken apart", &engineGone},
                                      std::pair{"after the release", &afterRelease}}) {
        EXPECT_EQ(where->policy, SCHED_OTHER) << what;
        EXPECT_FALSE(where->onMainThread) << what;
    }
}

} // namespace
} // namespace orbel::platform
