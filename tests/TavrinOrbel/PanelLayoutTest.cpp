/*
 * Checks how the panel's layout keeps its collapsed and hidden sets in the preferences. Each test
 * builds a layout on the simulated suite, changes it and compares the stored lists, the sets in
 * memory and the change signal. Building a second layout on the same suite stands for a restart.
 */
#include "TavrinOrbel/PanelLayout.h"
#include "tests/support/SimTest.h"

#include <QSignalSpy>

namespace orbel {
namespace {

class PanelLayoutTest : public test::SimTest {
protected:
    std::shared_ptr<platform::PreferenceSuite> standard() { return context().standardDefaults(); }
};

TEST_F(PanelLayoutTest, CollapsedIdsAreStoredSorted) {
    PanelLayout layout(standard());
    // Added in reverse order on purpose: the set in memory has no order of its own, so the stored
    // list must be sorted to come out the same each time.
    layout.toggleCollapsed("vistrel");
    layout.toggleCollapsed("ambrix");
    EXPECT_EQ(standard()->array("panel.collapsed"), (QVariantList{"ambrix", "vistrel"}));
    layout.toggleCollapsed("vistrel");
    EXPECT_EQ(standard()->array("panel.collapsed"), (QVariantList{"ambrix"}));
    EXPECT_EQ(layout.collapsed(), QSet<QString>{"ambrix"});
}

TEST_F(PanelLayoutTest, HiddenBlocksSurviveARestartAndComeBackThroughShown) {
    {
        // The inner scope destroys the first layout, so the second can know of the hidden block
        // through the stored value alone.
        PanelLayout layout(standard());
        layout.setShown("awake", false);
    }
    PanelLayout restarted(standard());
    EXPECT_FALSE(restarted.isShown("awake"));
    QSignalSpy changed(&restarted, &PanelLayout::hiddenChanged);
    restarted.setShown("awake", true);
    EXPECT_TRUE(restarted.isShown("awake"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(standard()->array("panel.hidden"), QVariantList{});
}

TEST_F(PanelLayoutTest, ShowingAVisibleBlockStillWritesWithoutNotifying) {
    PanelLayout layout(standard());
    QSignalSpy changed(&layout, &PanelLayout::hiddenChanged);
    // Counted after construction, so the difference belongs to setShown() alone.
    const int writes = sim.preferences->writeCount("br.com.tavrin.orbel");
    layout.setShown("awake", true);
    EXPECT_EQ(sim.preferences->writeCount("br.com.tavrin.orbel"), writes + 1);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(PanelLayoutTest, MalformedStoredSetsReadEmptyAndAreRewrittenWellFormed) {
    // Must come before the layout is built, which reads the stored values. One is a string instead
    // of a list; the other holds a number, and that single bad entry discards the whole set, a
    // included.
    sim.preferences->preload("br.com.tavrin.orbel",
                             {{"panel.hidden", QString("awake")}, {"panel.collapsed", QVariantList{"a", 3}}});
    PanelLayout layout(standard());
    EXPECT_TRUE(layout.hidden().isEmpty());
    EXPECT_TRUE(layout.collapsed().isEmpty());
    layout.setShown("halvex", false);
    EXPECT_EQ(standard()->array("panel.hidden"), QVariantList{"halvex"});
}

} // namespace
} // namespace orbel
