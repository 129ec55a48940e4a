/*
 * Checks the simulated scheduler, in which time moves when a test calls advance and queued work
 * runs when it calls drain. Timers live as long as the handle that after or every returns, so the
 * tests keep handles in variables even when they never use them again. Expected times are
 * differences from a first uptime reading, as the clock need not start at zero.
 */
#include "Platform/Sim/SimScheduler.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <chrono>

namespace orbel::platform::sim {
namespace {

using namespace std::chrono_literals;

TEST(SimSchedulerTest, ATwoHourTimerFiresOnceAtItsTimeWithNoRealWait) {
    SimScheduler scheduler;
    const QDateTime start = scheduler.now();
    int fired = 0;
    double firedAt = 0;
    auto handle = scheduler.after(2h, [&] {
        ++fired;
        firedAt = scheduler.uptime();
    });
    const double begin = scheduler.uptime();
    // One second short of two hours, to show that the timer does not fire early.
    scheduler.advance(Duration(7199.0));
    EXPECT_EQ(fired, 0);
    scheduler.advance(Duration(1.0));
    EXPECT_EQ(fired, 1);
    EXPECT_DOUBLE_EQ(firedAt - begin, 7200.0);
    EXPECT_EQ(start.secsTo(scheduler.now()), 7200);
    // A timer made with after does not repeat, however far time moves on.
    scheduler.advance(10h);
    EXPECT_EQ(fired, 1);
}

TEST(SimSchedulerTest, TimersFireInTimeOrderWithTiesInCreationOrder) {
    SimScheduler scheduler;
    std::vector<std::string> order;
    auto late = scheduler.after(2s, [&] { order.push_back("late"); });
    auto tieA = scheduler.after(1s, [&] { order.push_back("tieA"); });
    auto tieB = scheduler.after(1s, [&] { order.push_back("tieB"); });
    auto tick = scheduler.every(0.75s, [&] { order.push_back("tick"); });
    // Ticks fall at 0.75 and 1.5, around the ties at 1. A timer due exactly at the end of the
    // advance still fires, so "late" is included; the next tick, at 2.25, is not.
    scheduler.advance(2s);
    EXPECT_EQ(order, (std::vector<std::string>{"tick", "tieA", "tieB", "tick", "late"}));
}

TEST(SimSchedulerTest, DroppingAHandleCancelsEvenFromInsideItsOwnCallback) {
    SimScheduler scheduler;
    int ticks = 0;
    // Declared ahead of the timer so that the callback can reach and release it.
    Handle handle;
    handle = scheduler.every(1s, [&] {
        if (++ticks == 3)
            handle.release();
    });
    // Ten ticks would fit; the release during the third stops the rest within this same advance.
    scheduler.advance(10s);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(scheduler.pendingTimerCount(), 0u);

    int fired = 0;
    {
        auto dropped = scheduler.after(1s, [&] { ++fired; });
    }
    scheduler.advance(5s);
    EXPECT_EQ(fired, 0);
}

TEST(SimSchedulerTest, TimersScheduledByATimerFireWithinTheSameAdvance) {
    SimScheduler scheduler;
    std::vector<double> times;
    // Lives outside the callback, since a handle local to it would cancel the new timer on return.
    Handle second;
    auto first = scheduler.after(1s, [&] {
        times.push_back(scheduler.uptime());
        second = scheduler.after(0.5s, [&] { times.push_back(scheduler.uptime()); });
    });
    const double begin = scheduler.uptime();
    scheduler.advance(2s);
    ASSERT_EQ(times.size(), 2u);
    // The clock stands at each timer's due time while it runs: 1 + 0.5, not the 2 the advance ends
    // at.
    EXPECT_DOUBLE_EQ(times[1] - begin, 1.5);
}

TEST(SimSchedulerTest, QueuesAndPostsRunOnlyWhenDrainedAndInOrder) {
    SimScheduler scheduler;
    std::vector<int> order;
    auto queue = scheduler.serialQueue("store");
    queue->async([&] { order.push_back(1); });
    queue->async([&] { order.push_back(2); });
    scheduler.background([&] { order.push_back(3); }, [&] { order.push_back(4); });
    scheduler.post([&] { order.push_back(0); });
    EXPECT_TRUE(order.empty());
    scheduler.drain();
    // The post was made last but runs ahead of the queued and background work.
    EXPECT_EQ(order.front(), 0);
    EXPECT_EQ(order.size(), 5u);
    // The continuation of background work comes after the work itself.
    EXPECT_LT(std::find(order.begin(), order.end(), 3), std::find(order.begin(), order.end(), 4));

    order.clear();
    queue->async([&] { order.push_back(1); });
    // Runs the work already waiting on the queue first, then its own, with no drain.
    queue->sync([&] { order.push_back(2); });
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(SimSchedulerTest, WallClockAndUptimeAreSetIndependently) {
    SimScheduler scheduler;
    const QDateTime noon(QDate(2025, 12, 24), QTime(12, 0), Qt::UTC);
    scheduler.setNow(noon);
    scheduler.setUptime(50);
    // Set again after the uptime, to show that changing the wall clock leaves the uptime at 50.
    scheduler.setNow(noon);
    EXPECT_EQ(scheduler.now(), noon);
    EXPECT_DOUBLE_EQ(scheduler.uptime(), 50);
    scheduler.advance(90s);
    EXPECT_EQ(scheduler.now(), noon.addSecs(90));
}

} // namespace
} // namespace orbel::platform::sim
