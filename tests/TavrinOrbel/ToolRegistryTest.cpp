/*
 * Checks the registry that holds the tools, remembers which are switched on, and starts, stops and
 * notifies them. Most tests hand it fakes that count their starts, stops, pages and quit notices,
 * while choices go through the simulated preferences, where stored values and writes can be
 * inspected. Time is simulated too: the delayed notice about a terminated application arrives only
 * when a test advances the scheduler.
 */
#include "TavrinOrbel/ToolRegistry.h"
#include "Platform/Services.h"
#include "TavrinOrbel/ToolCatalog.h"
#include "tests/support/FakeTool.h"
#include "tests/support/SimTest.h"

#include <QWidget>

#include <chrono>

namespace orbel {
namespace {

using namespace std::chrono_literals;

using CountingTool = test::FakeTool;

class ToolRegistryTest : public test::SimTest {};

TEST_F(ToolRegistryTest, TheTenToolsComeInTheirFixedOrderAndAllDefaultOn) {
    ToolRegistry registry(context().standardDefaults(), makeTools(context()));
    QStringList ids;
    for (const auto& tool : registry.tools())
        ids << tool->info().id;
    EXPECT_EQ(ids, (QStringList{"vistrel", "ambrix", "spaces", "awake", "halvex", "newfile", "colorpicker",
                                "browser", "windows", "presentation"}));
    for (const auto& [id, on] : registry.enabled())
        EXPECT_TRUE(on) << id.toStdString();
    // Building the registry and reading its defaults must not store anything, so a default stays
    // distinguishable from a user's choice.
    EXPECT_TRUE(sim.preferences->storedDomain("br.com.tavrin.orbel").isEmpty());
}

TEST_F(ToolRegistryTest, OnlyStoredBooleansCountAsChoices) {
    // The text "false" and the integer 0 would both convert to false, but neither is stored as a
    // boolean, so both tools keep their default of on. Only the real false switches its tool off.
    sim.preferences->preload("br.com.tavrin.orbel", {{"enabled.awake", QString("false")},
                                                     {"enabled.halvex", QVariant::fromValue<qint64>(0)},
                                                     {"enabled.spaces", false}});
    ToolRegistry registry(context().standardDefaults(), makeTools(context()));
    EXPECT_TRUE(registry.isEnabled("awake"));
    EXPECT_TRUE(registry.isEnabled("halvex"));
    EXPECT_FALSE(registry.isEnabled("spaces"));
}

TEST_F(ToolRegistryTest, SwitchingOffTwiceStopsOnceAndWritesOnce) {
    auto tool = std::make_shared<CountingTool>("awake");
    ToolRegistry registry(context().standardDefaults(), {tool});
    tool->start();
    // Counted after the start, so that the later difference of one belongs to the two setEnabled
    // calls alone.
    const int writes = sim.preferences->writeCount("br.com.tavrin.orbel");
    registry.setEnabled("awake", false);
    registry.setEnabled("awake", false);
    EXPECT_EQ(tool->stops, 1);
    EXPECT_EQ(sim.preferences->writeCount("br.com.tavrin.orbel"), writes + 1);
    // The type matters: a choice stored as anything but a boolean would be ignored when read back.
    EXPECT_TRUE(context().standardDefaults()->isBool("enabled.awake"));
    registry.setEnabled("awake", true);
    // One start was made directly by the test, the second by switching the tool on again.
    EXPECT_EQ(tool->starts, 2);
}

TEST_F(ToolRegistryTest, AnUnknownIdChangesAndWritesNothing) {
    ToolRegistry registry(context().standardDefaults(), {std::make_shared<CountingTool>("awake")});
    registry.setEnabled("nosuchtool", false);
    EXPECT_EQ(sim.preferences->writeCount("br.com.tavrin.orbel"), 0);
    // The unknown id must not gain an entry either.
    EXPECT_EQ(registry.enabled().size(), 1u);
}

TEST_F(ToolRegistryTest, StopAllStopsOnlyRunningTools) {
    auto running = std::make_shared<CountingTool>("a");
    auto idle = std::make_shared<CountingTool>("b");
    ToolRegistry registry(context().standardDefaults(), {running, idle});
    running->start();
    registry.stopAll();
    EXPECT_EQ(running->stops, 1);
    EXPECT_EQ(idle->stops, 0);
    // Stopping is separate from the user's choice: the idle tool is still switched on afterwards.
    EXPECT_TRUE(registry.isEnabled("b"));
}

TEST_F(ToolRegistryTest, ReplacedApplicationsReachEveryRunningToolHalfASecondLater) {
    auto first = std::make_shared<CountingTool>("vistrel", QStringList{"br.com.tavrin.vistrel"});
    auto second = std::make_shared<CountingTool>("other", QStringList{"br.com.tavrin.vistrel"});
    auto stopped = std::make_shared<CountingTool>("off", QStringList{"br.com.tavrin.vistrel"});
    ToolRegistry registry(context().standardDefaults(), {first, second, stopped});
    first->start();
    second->start();
    const double quitAt = sim.scheduler->uptime();
    registry.applicationDidTerminate("br.com.tavrin.vistrel");
    // Neither an empty identifier nor one that merely begins with the watched one may match. A
    // match would bring the tools a second notice, and the sizes checked below would be 2.
    registry.applicationDidTerminate("");
    registry.applicationDidTerminate("br.com.tavrin.vistrelx");
    // 0.49 s is just short of the delay; the next 0.01 s completes the 0.5 s.
    sim.scheduler->advance(0.49s);
    EXPECT_TRUE(first->quitTimes.empty());
    sim.scheduler->advance(0.01s);
    ASSERT_EQ(first->quitTimes.size(), 1u);
    ASSERT_EQ(second->quitTimes.size(), 1u);
    EXPECT_DOUBLE_EQ(first->quitTimes[0] - quitAt, 0.5);
    EXPECT_TRUE(stopped->quitTimes.empty());
    EXPECT_EQ(sim.scheduler->pendingTimerCount(), 0u);
}

TEST_F(ToolRegistryTest, AToolSwitchedOffBeforeTheDelayIsNotRevived) {
    auto tool = std::make_shared<CountingTool>("vistrel", QStringList{"br.com.tavrin.vistrel"});
    ToolRegistry registry(context().standardDefaults(), {tool});
    tool->start();
    registry.applicationDidTerminate("br.com.tavrin.vistrel");
    // Switched off while the notice is still waiting, so whether the tool is running has to be
    // judged when the delay ends, not when the application quits.
    registry.setEnabled("vistrel", false);
    sim.scheduler->advance(1s);
    EXPECT_TRUE(tool->quitTimes.empty());
}

TEST_F(ToolRegistryTest, SettingsPagesAreMadeOncePerTool) {
    auto tool = std::make_shared<CountingTool>("awake");
    ToolRegistry registry(context().standardDefaults(), {tool});
    QWidget* page = registry.settingsView("awake");
    // The same pointer has to come back, with the tool asked for a page once. An unknown id gives
    // null.
    EXPECT_EQ(registry.settingsView("awake"), page);
    EXPECT_EQ(tool->pagesMade, 1);
    EXPECT_EQ(registry.settingsView("none"), nullptr);
}

} // namespace
} // namespace orbel
