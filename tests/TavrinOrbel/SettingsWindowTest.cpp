/*
 * Drives the settings window from outside and checks what it shows, where it stands and what it
 * tells the desktop. Selections come from present(), from the navigation object, or from clicks
 * and arrow keys on the sidebar, and the tests follow each to the page, the title and the selected
 * row. Others follow the window through closing, reopening and being rebuilt, with its frame kept
 * in the standard defaults. Tests that look at replaced pages settle first, because old pages are
 * deleted later.
 */
#include "SettingsTestSupport.h"

#include "OrbelCore/KitLabel.h"
#include "TavrinOrbel/SettingsSidebar.h"
#include "TavrinOrbel/ToolStateBadge.h"

#include <QKeyEvent>
#include <QPointer>
#include <QSignalSpy>

namespace orbel {
namespace {

using platform::ActivationPolicy;
using test::SettingsTest;

constexpr auto kFrameKey = "NSWindow Frame TavrinOrbelSettings";

TEST(SettingsNavigationTest, OnlyADifferentSelectionIsAnnounced) {
    SettingsNavigation navigation;
    QSignalSpy changes(&navigation, &SettingsNavigation::selectionChanged);
    EXPECT_EQ(navigation.selection(), QString("general"));
    // The count is cumulative, so a repeated value keeps the previous number. Starting from
    // "general", the first step adds nothing, "awake" makes it 1, no selection makes it 2 and
    // going back to "general" makes it 3.
    struct Step {
        std::optional<QString> value;
        int announcements;
    };
    const Step steps[] = {
        {QString("general"), 0}, {QString("awake"), 1}, {QString("awake"), 1},
        {std::nullopt, 2},       {std::nullopt, 2},     {QString("general"), 3},
    };
    for (const Step& step : steps) {
        navigation.setSelection(step.value);
        EXPECT_EQ(navigation.selection(), step.value);
        EXPECT_EQ(changes.count(), step.announcements) << step.value.value_or("nil").toStdString();
    }
}

TEST_F(SettingsTest, PresentingPicksThePageAndWithoutAToolGoesBackToGeneral) {
    auto& window = presented(QString("ambrix"));
    ASSERT_TRUE(toolPage());
    // The page holds the very tool object the fixture registered, not one that merely shares its
    // id.
    EXPECT_EQ(toolPage()->tool(), ambrix);
    EXPECT_EQ(window.view()->navigationTitle(), "Área de Transferência");
    EXPECT_TRUE(window.view()->sidebar()->row("ambrix")->isSelected());
    EXPECT_FALSE(window.view()->sidebar()->row("general")->isSelected());

    presented();
    EXPECT_EQ(window.navigation().selection(), QString("general"));
    EXPECT_FALSE(toolPage());
    ASSERT_TRUE(generalPage());
    EXPECT_EQ(window.view()->navigationTitle(), "Geral");
    EXPECT_TRUE(window.view()->sidebar()->row("general")->isSelected());

    // A selection that names no tool shows the general page and selects no row.
    window.navigation().setSelection(QString("nada"));
    // Setting the selection directly bypasses presented(), so the page change has to be settled
    // here.
    settle();
    EXPECT_TRUE(generalPage());
    for (SidebarRow* row : window.view()->sidebar()->rows())
        EXPECT_FALSE(row->isSelected()) << row->id().toStdString();
}

TEST_F(SettingsTest, PresentingBringsTheWindowForwardAndGivesTheDockIcon) {
    // Constructing the controller makes the window but must not show it; only present() does.
    auto& window = makeController();
    EXPECT_FALSE(window.window()->isVisible());
    window.present(QString("ambrix"));
    const auto* record = sim.ownWindows->record(window.window());
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->visible);
    EXPECT_EQ(record->makeKeyCount, 1);
    EXPECT_TRUE(window.window()->isVisible());
    // Only a lower bound is checked, so presenting may activate the application more than once.
    EXPECT_GE(sim.application->activations, 1);
    // The dock presence was told after the window was shown, without waiting for an event.
    EXPECT_EQ(sim.application->policy, ActivationPolicy::regular);
    EXPECT_EQ(record->traits.kind, platform::WindowKind::window);
    EXPECT_TRUE(record->traits.titled);
    EXPECT_EQ(record->traits.level, platform::WindowLevel::normal);
}

TEST_F(SettingsTest, OpeningOverAFullScreenApplicationKeepsTheDockIconHidden) {
    // Only a check made before the window shows can see that no window of ours is open yet.
    sim.windows->bringToFront(77, true);
    presented(QString("vistrel"));
    // The suppression must show in both places: the policy stays accessory, and the dock presence
    // reports the reason.
    EXPECT_EQ(sim.application->policy, ActivationPolicy::accessory);
    EXPECT_TRUE(context().dockPresence().suppressedForFullScreen());
}

TEST_F(SettingsTest, ClosingOnlyHidesTheWindowAndPresentingAgainShowsIt) {
    auto& window = presented(QString("vistrel"));
    // The guarded pointer turns null if the window is destroyed. Settling after the close runs
    // deferred deletions, so a window that was only scheduled for deletion would be caught too.
    QPointer<QWidget> shell = window.window();
    sim.ownWindows->close(window.window());
    EXPECT_FALSE(window.window()->isVisible());
    settle();
    ASSERT_TRUE(shell);
    // Reopening without a tool leads to the general page, although the window was closed on a
    // tool's page.
    presented();
    EXPECT_TRUE(window.window()->isVisible());
    EXPECT_TRUE(generalPage());
}

TEST_F(SettingsTest, EachToolsSettingsViewIsMadeOnceAndOutlivesItsPages) {
    auto& window = presented(QString("vistrel"));
    // Two guarded pointers tell the lifetimes apart: the page is expected to die and the settings
    // view inside it to survive.
    QPointer<QWidget> first = toolPage()->settingsView();
    QPointer<ToolPage> firstPage = toolPage();
    ASSERT_TRUE(first);
    // No events are settled between visits, so several replaced pages wait for deletion at once.
    // The vistrel page is visited three times in total, yet its view must be made once.
    for (const char* id : {"ambrix", "general", "vistrel", "newfile", "vistrel"})
        window.present(QString(id));
    settle();
    EXPECT_FALSE(firstPage) << "each visit builds a fresh page";
    // Qt deletes children with their parent, so the view has to leave the old page before that
    // page is deleted. It then turns up inside the newest one.
    EXPECT_TRUE(first);
    EXPECT_EQ(toolPage()->settingsView(), first.data());
    EXPECT_TRUE(toolPage()->isAncestorOf(first));
    EXPECT_EQ(vistrel->pagesMade, 1);
    EXPECT_EQ(ambrix->pagesMade, 1);
    EXPECT_EQ(newfile->pagesMade, 1);
}

TEST_F(SettingsTest, SidebarFollowsTheToolsOnOffStateAsItChanges) {
    auto& window = presented();
    // The same row pointer is used through both switches, so the sidebar has to update its rows in
    // place rather than rebuild them.
    SidebarRow* row = window.view()->sidebar()->row("ambrix");
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->showsOff());
    EXPECT_TRUE(row->stateBadge()->isOn());
    registry->setEnabled("ambrix", false);
    // Nothing is settled after the switch, so the row has to follow the registry within the call
    // itself.
    EXPECT_TRUE(row->showsOff());
    EXPECT_FALSE(row->stateBadge()->isOn());
    EXPECT_DOUBLE_EQ(row->stateBadge()->opacity(), 0.6);
    // Equal red, green and blue mean no hue is left, whatever the shade.
    const QColor grey = row->stateBadge()->fillColor();
    EXPECT_EQ(grey.red(), grey.green());
    EXPECT_EQ(grey.green(), grey.blue());
    registry->setEnabled("ambrix", true);
    EXPECT_FALSE(row->showsOff());
    EXPECT_DOUBLE_EQ(row->stateBadge()->opacity(), 1.0);
    // The general row is the brand icon, never a tool badge.
    EXPECT_FALSE(window.view()->sidebar()->row("general")->stateBadge());
}

TEST_F(SettingsTest, SidebarRowsComeInRegistryOrderAndSelectByClickOrArrowKeys) {
    auto& window = presented();
    SettingsSidebar* sidebar = window.view()->sidebar();
    QStringList ids;
    for (SidebarRow* row : sidebar->rows())
        ids << row->id();
    EXPECT_EQ(ids, (QStringList{"general", "vistrel", "ambrix", "newfile"}));

    test::clickCenter(sidebar->row("newfile"));
    settle();
    ASSERT_TRUE(toolPage());
    EXPECT_EQ(toolPage()->tool(), newfile);

    // The selection stands on newfile, the last row. Up moves it to ambrix, the first Down returns
    // it to newfile and the second has nowhere to go. sendEvent() delivers at once, so the
    // selection can be read without settling.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(sidebar, &up);
    EXPECT_EQ(window.navigation().selection(), QString("ambrix"));
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(sidebar, &down);
    QApplication::sendEvent(sidebar, &down);
    EXPECT_EQ(window.navigation().selection(), QString("newfile")) << "the last row stays selected";
}

TEST_F(SettingsTest, FirstOpeningIsCentredAtItsContentSizeAndTheFrameIsKept) {
    auto& window = makeController();
    // The centre lies at 260 + 920 / 2 = 720 across and 97.5 + 680 / 2 = 437.5 down. The half
    // point shows that the position is not rounded.
    EXPECT_EQ(sim.ownWindows->frame(window.window()), QRectF(260, 97.5, 920, 680));
    EXPECT_EQ(window.window()->minimumSize(), QSize(780, 520));
    sim.ownWindows->userSetsFrame(window.window(), QRectF(100, 50, 1000, 700));
    // The frame is stored as one string of x, y, width and height separated by spaces, as soon as
    // the user changes it.
    EXPECT_EQ(context().standardDefaults()->string(kFrameKey), QString("100 50 1000 700"));

    // The next run puts the window back where the user left it.
    controller.reset();
    // The defaults belong to the test context and outlive the controller, which lets a second
    // controller stand for the next run.
    auto& again = makeController();
    EXPECT_EQ(sim.ownWindows->frame(again.window()), QRectF(100, 50, 1000, 700));
}

TEST_F(SettingsTest, ASavedFrameThatCannotBeUsedIsReplacedByTheCentredOne) {
    const QVariant saved[] = {
        "5000 5000 920 680", // on a screen that is gone
        "10 10 0 680",       // no width
        "a b c d",           // not numbers
        "10 10 920",         // too few
        qint64(3),           // not a string
    };
    for (const QVariant& value : saved) {
        SCOPED_TRACE(value.toString().toStdString());
        context().standardDefaults()->set(kFrameKey, value);
        // The saved frame is applied while a controller is being built, so each value needs a
        // fresh one.
        controller.reset();
        auto& window = makeController();
        EXPECT_EQ(sim.ownWindows->frame(window.window()), QRectF(260, 97.5, 920, 680));
    }
}

} // namespace
} // namespace orbel
