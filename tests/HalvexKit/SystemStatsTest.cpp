/*
 * Runs a stats sampler against simulated system figures and a simulated clock. A test sets the
 * figures, lets startViewing take the first sample, changes them and advances the clock one
 * interval, so each rate comes from two successive samples. Figures set after startViewing
 * therefore belong to the next tick, not to the baseline.
 */
#include "HalvexKit/SystemStats.h"
#include "HalvexFixture.h"

namespace orbel::halvex::test {

class SystemStatsTest : public HalvexTest {
protected:
    void SetUp() override {
        HalvexTest::SetUp();
        // This becomes the CPU baseline when a test calls startViewing without replacing it. The
        // figures are set before the object is built, so it cannot see others.
        sim.systemStatistics->ticks = platform::CpuTicks{100, 100, 100, 0};
        sim.systemStatistics->used = 4'000'000'000;
        setNet(1'000, 500);
        stats = std::make_unique<SystemStats>();
    }
    void TearDown() override {
        // The sampler goes before the base fixture is torn down, the reverse of SetUp.
        stats.reset();
        HalvexTest::TearDown();
    }
    void setNet(quint64 received, quint64 sent) {
        sim.systemStatistics->counters = std::vector<platform::InterfaceCounters>{
            {.up = true, .loopback = false, .received = received, .sent = sent},
            {.up = true, .loopback = true, .received = 9'000'000, .sent = 9'000'000},
            {.up = false, .loopback = false, .received = 7'000'000, .sent = 7'000'000}};
    }
    void tick() { sim.scheduler->advance(platform::Duration(SystemStats::kSampleSeconds)); }

    std::unique_ptr<SystemStats> stats;
};

TEST_F(SystemStatsTest, TheFirstSamplePrimesAndTheNextTickGivesRates) {
    EXPECT_EQ(stats->memoryTotal(), 16'000'000'000u);
    stats->startViewing();
    EXPECT_EQ(stats->memoryUsed(), 4'000'000'000u);
    EXPECT_EQ(stats->cpu(), std::nullopt);
    EXPECT_EQ(stats->download(), std::nullopt);

    sim.systemStatistics->ticks = platform::CpuTicks{130, 110, 160, 0};
    // The loopback and the interface that is down never count.
    setNet(3'000, 1'500);
    tick();
    // The counters moved by 30, 10 and 60, the third being idle: 40 busy of 100 gives 0.4.
    EXPECT_DOUBLE_EQ(*stats->cpu(), 0.4);
    EXPECT_DOUBLE_EQ(*stats->download(), 2'000);
    EXPECT_DOUBLE_EQ(*stats->upload(), 1'000);
}

TEST_F(SystemStatsTest, SamplesOnlyWhileSomeoneViewsAndClearsTheRatesWhenTheLastLeaves) {
    // A stop with no viewer must not push the count below zero, or the starts that follow would be
    // swallowed.
    stats->stopViewing();
    EXPECT_FALSE(stats->isSampling());
    stats->startViewing();
    stats->startViewing();
    tick();
    stats->stopViewing();
    EXPECT_TRUE(stats->isSampling());
    ASSERT_TRUE(stats->download().has_value());
    stats->stopViewing();
    EXPECT_FALSE(stats->isSampling());
    // Rates need a recent baseline and are dropped with the last viewer; the memory figure stands
    // alone and stays.
    EXPECT_EQ(stats->cpu(), std::nullopt);
    EXPECT_EQ(stats->download(), std::nullopt);
    EXPECT_EQ(stats->upload(), std::nullopt);
    EXPECT_EQ(stats->memoryUsed(), 4'000'000'000u);
    const int reads = sim.systemStatistics->reads;
    sim.scheduler->advance(platform::Duration(5));
    EXPECT_EQ(sim.systemStatistics->reads, reads);
    // An unbalanced stop keeps the count at zero: one start samples again.
    stats->startViewing();
    EXPECT_TRUE(stats->isSampling());
}

TEST_F(SystemStatsTest, WrappedCountersGiveASmallStepOrAZeroRate) {
    sim.systemStatistics->ticks = platform::CpuTicks{0xFFFFFFF0u, 0, 0xFFFFFFF0u, 0};
    stats->startViewing();
    // Each counter passes 2^32: user +20, idle +60.
    sim.systemStatistics->ticks = platform::CpuTicks{4, 0, 44, 0};
    setNet(200, 100);
    tick();
    EXPECT_DOUBLE_EQ(*stats->cpu(), 0.25);
    // The network totals fell from 1'000 and 500, which reads as zero, not as a wrap. The lower
    // totals become the new baseline, so the next tick gives 1'200 - 200 = 1'000.
    EXPECT_EQ(stats->download(), 0.0);
    EXPECT_EQ(stats->upload(), 0.0);
    setNet(1'200, 600);
    tick();
    EXPECT_DOUBLE_EQ(*stats->download(), 1'000);
}

TEST_F(SystemStatsTest, FailedReadsKeepThePreviousFigures) {
    stats->startViewing();
    sim.systemStatistics->ticks = platform::CpuTicks{150, 100, 150, 0};
    tick();
    ASSERT_DOUBLE_EQ(*stats->cpu(), 0.5);
    // An empty optional plays the part of a failed read.
    sim.systemStatistics->ticks.reset();
    sim.systemStatistics->used.reset();
    sim.systemStatistics->counters.reset();
    tick();
    EXPECT_DOUBLE_EQ(*stats->cpu(), 0.5);
    EXPECT_EQ(stats->memoryUsed(), 4'000'000'000u);
    // No CPU tick elapsed: the reading stays.
    sim.systemStatistics->ticks = platform::CpuTicks{150, 100, 150, 0};
    tick();
    // Whatever baseline the failed read left, this second tick compares two equal readings, where
    // a plain division would be zero by zero.
    tick();
    EXPECT_DOUBLE_EQ(*stats->cpu(), 0.5);
}

} // namespace orbel::halvex::test
