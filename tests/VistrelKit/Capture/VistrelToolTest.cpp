/*
 * Drives the tool against simulated platform services: a test sets up keys, screens, permissions
 * or stored preferences, starts the tool, then presses a shortcut or changes a setting. Capture
 * requests are counted in the log; other effects are read from the simulated services, the
 * settings or the tool itself. Work the tool puts off runs when a test drains or advances the
 * scheduler, so that call comes between a press and its check. Settings and tool share one
 * context, which is how a change made in a test reaches the tool.
 */
#include "VistrelKit/Capture/VistrelTool.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "VistrelKit/Settings/ShortcutCenter.h"
#include "VistrelKit/Shelves/ShelfController.h"
#include "VistrelKit/Shelves/VaralController.h"
#include "VistrelKit/Shelves/VaralStore.h"
#include "tests/support/SimTest.h"

#include <QApplication>

namespace orbel::vistrel {
namespace {

using platform::ModifierFlag::control;
using platform::ModifierFlag::option;
using platform::ModifierFlag::shift;

class VistrelToolTest : public test::SimTest {
protected:
    AppSettings& settings() { return context().model<AppSettings>(); }
    // Counts over the whole log of the test, so a later request raises the number instead of
    // starting again from one.
    int captureRequests(const QString& action) const {
        return int(sim.log->lines.filter("Vistrel: captura pedida: " + action).size());
    }
    void pressArea() {
        sim.hotKeys->press(21, control | shift);
        sim.scheduler->drain();
    }
    // The full-screen windows that hold an overlay, and how many of them show.
    std::pair<std::set<QWidget*>, int> overlayWindows() const {
        std::set<QWidget*> windows;
        int showing = 0;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // Direct children only: an overlay nested deeper does not make its top-level window
            // count.
            if (!widget->findChild<QWidget*>("overlayWindow", Qt::FindDirectChildrenOnly))
                continue;
            windows.insert(widget);
            const auto record = sim.ownWindows->record(widget);
            // A window the simulation has no record of counts as not showing.
            showing += record && record->visible ? 1 : 0;
        }
        return {windows, showing};
    }
};

TEST_F(VistrelToolTest, TheStartReadiesAHiddenOverlayPerDisplaySoThatARequestMakesNoWindow) {
    // A copy of the first display, so that only the id and the frame differ.
    platform::Screen second = sim.screens->list.front();
    second.id = "2";
    second.frame = QRectF(1440, 0, 1280, 800);
    sim.screens->list.push_back(second);
    sim.permissions->setScreenCaptureAllowed(true);
    VistrelTool tool(context());
    tool.start();
    EXPECT_EQ(sim.screenCapture->preparations, 0) << "not inside the start itself";
    sim.scheduler->drain();
    EXPECT_EQ(sim.screenCapture->preparations, 1);
    const auto [ready, showingBefore] = overlayWindows();
    EXPECT_EQ(ready.size(), 2u);
    EXPECT_EQ(showingBefore, 0);
    // Qt sets this attribute once the native window exists, which for a widget never shown means
    // it was created explicitly.
    for (QWidget* window : ready)
        EXPECT_TRUE(window->testAttribute(Qt::WA_WState_Created)) << "its native window is made";

    pressArea();
    const auto [during, showing] = overlayWindows();
    // The sets hold pointers, so equality means the very same windows were shown and none was
    // added or replaced.
    EXPECT_EQ(during, ready);
    EXPECT_EQ(showing, 2);
}

TEST_F(VistrelToolTest, StartPutsTheShortcutsInForceAndStopReleasesThem) {
    // Another program holds this combination, so its grab is refused; it turns up below as the
    // window action.
    sim.hotKeys->ownedElsewhere.insert({23, control | shift});
    VistrelTool tool(context());
    tool.start();
    // A start while already running must not grab anything twice.
    tool.start();
    EXPECT_TRUE(tool.isRunning());
    EXPECT_EQ(sim.hotKeys->grabs().size(), 5u);
    EXPECT_EQ(settings().failedShortcuts(), std::set{CaptureAction::window});

    pressArea();
    EXPECT_EQ(captureRequests("area"), 1);

    tool.stop();
    EXPECT_TRUE(sim.hotKeys->grabs().empty());
    // A press already on its way when the tool stopped does nothing either.
    sim.hotKeys->deliver({ShortcutCenter::kSignature, 1});
    sim.scheduler->drain();
    EXPECT_EQ(captureRequests("area"), 1);
    // Refusals stay as they were last found.
    EXPECT_EQ(settings().failedShortcuts(), std::set{CaptureAction::window});

    tool.start();
    pressArea();
    // The earlier request is still in the log, so one more makes two.
    EXPECT_EQ(captureRequests("area"), 2);
}

TEST_F(VistrelToolTest, AChangedMapIsPutInForceOnlyWhileRunning) {
    VistrelTool tool(context());
    tool.start();
    settings().setShortcut(Shortcut{Shortcut::Key{1}, option}, CaptureAction::text);
    // Pressed with no drain after the change: the new grab has to be in force as soon as the
    // setting is written.
    sim.hotKeys->press(1, option);
    sim.scheduler->drain();
    EXPECT_EQ(captureRequests("text"), 1);

    tool.stop();
    settings().setShortcut(Shortcut{Shortcut::Key{2}, option}, CaptureAction::text);
    EXPECT_TRUE(sim.hotKeys->grabs().empty());
}

TEST_F(VistrelToolTest, TheFormerApplicationQuittingPutsTheShortcutsInForceAgain) {
    sim.hotKeys->ownedElsewhere.insert({21, control | shift});
    VistrelTool tool(context());
    tool.start();
    EXPECT_EQ(settings().failedShortcuts(), std::set{CaptureAction::area});

    sim.hotKeys->ownedElsewhere.clear();
    // The refusal found at the start is cleared here because the shortcuts are registered again
    // and the combination is now free.
    tool.replacedAppDidQuit();
    EXPECT_TRUE(settings().failedShortcuts().empty());
    pressArea();
    EXPECT_EQ(captureRequests("area"), 1);
}

TEST_F(VistrelToolTest, TheFirstStartEverGreetsTheUserOnce) {
    VistrelTool first(context());
    EXPECT_FALSE(first.isWelcomeDue());
    first.start();
    EXPECT_TRUE(first.isWelcomeDue());
    // The flag is stored at the start, yet the welcome stays due for this tool object, even across
    // a stop and a start.
    EXPECT_TRUE(settings().defaults()->boolValue("hasCompletedOnboarding"));
    first.stop();
    first.start();
    EXPECT_TRUE(first.isWelcomeDue());

    // The next run finds it done.
    AppContext nextRun;
    // A fresh context keeps nothing in memory from the first run, so only the stored flag can tell
    // this tool that the greeting is done.
    VistrelTool second(nextRun);
    second.start();
    EXPECT_FALSE(second.isWelcomeDue());
    second.stop();
}

TEST_F(VistrelToolTest, MakingTheToolReadsAndWritesNoSettings) {
    // The former application's settings are imported after the tools are made.
    VistrelTool tool(context());
    EXPECT_TRUE(sim.preferences->storedDomain("br.com.tavrin.orbel.vistrel").isEmpty());
    tool.start();
    EXPECT_FALSE(sim.preferences->storedDomain("br.com.tavrin.orbel.vistrel").isEmpty());
}

TEST_F(VistrelToolTest, TheVaralStripAndShelfFollowTheToolAndItsSettingsWhileRunning) {
    VistrelTool tool(context());
    EXPECT_EQ(tool.varalStrip(), nullptr) << "made at the first start";
    tool.start();
    ASSERT_NE(tool.varalStrip(), nullptr);
    VaralStore& store = tool.varalStrip()->store();
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    for (int i = 0; i < 5; ++i)
        store.add(std::make_shared<CaptureItem>(image, 2.0, QStringLiteral("Terminal")));
    sim.scheduler->drain();
    // The last capture added is at the front. Its id is kept to look up the same panel again after
    // the stop.
    const QUuid newest = store.items().front()->id();
    EXPECT_NE(tool.varalStrip()->panel(newest), nullptr) << "a new capture hangs on the strip";
    EXPECT_TRUE(tool.shelf()->isRunning());

    settings().set(setting::varalMaxItems, 3);
    EXPECT_EQ(store.items().size(), 3u) << "a varal setting is applied at once";

    tool.stop();
    // Stopping takes the panels away but keeps the captures: the store still holds three below.
    EXPECT_EQ(tool.varalStrip()->panel(newest), nullptr);
    EXPECT_FALSE(tool.shelf()->isRunning());
    settings().set(setting::varalMaxItems, 2);
    EXPECT_EQ(store.items().size(), 3u) << "nothing is applied while stopped";

    tool.start();
    EXPECT_EQ(store.items().size(), 2u) << "starting again applies the settings";
    EXPECT_TRUE(tool.shelf()->isRunning());
}

TEST_F(VistrelToolTest, TheVaralToggleShowsAVaralThatWasSwitchedOff) {
    settings().set(setting::varalEnabled, false);
    VistrelTool tool(context());
    // The tool was never started: the toggle works on the settings alone. From switched off it
    // enables and unhides in one step; the next toggle only hides and leaves it enabled.
    tool.perform(CaptureAction::toggleVaral);
    EXPECT_TRUE(settings().values().varalEnabled);
    EXPECT_FALSE(settings().values().varalHidden);

    tool.perform(CaptureAction::toggleVaral);
    EXPECT_TRUE(settings().values().varalEnabled);
    EXPECT_TRUE(settings().values().varalHidden);
    EXPECT_EQ(captureRequests("toggleVaral"), 0);
}

TEST_F(VistrelToolTest, AChangeOfTrustRebuildsTheButtonMonitorUnlessARecorderRecords) {
    settings().setShortcut(Shortcut{Shortcut::Mouse{3}, option}, CaptureAction::text);
    VistrelTool tool(context());
    tool.start();
    // Without accessibility trust the mouse shortcut gets no button grab.
    EXPECT_TRUE(sim.inputMonitors->grabbedButtons().empty());

    sim.permissions->setAccessibilityTrusted(true);
    // The change is not picked up at once: nothing after 400 ms, the grab in place at 500 ms.
    sim.scheduler->advance(std::chrono::milliseconds(400));
    EXPECT_TRUE(sim.inputMonitors->grabbedButtons().empty());
    sim.scheduler->advance(std::chrono::milliseconds(100));
    EXPECT_EQ(sim.inputMonitors->grabbedButtons().size(), 1u);

    sim.inputMonitors->pressButton(3, option);
    sim.scheduler->drain();
    EXPECT_EQ(captureRequests("text"), 1);

    // These two calls put the shortcut center in the state of a recorder at work. The full second
    // that follows is twice the time the monitor needed above, so a rebuild would have shown by
    // then.
    context().model<ShortcutCenter>().suspend();
    context().model<ShortcutCenter>().unregisterAll();
    sim.permissions->setAccessibilityTrusted(false);
    sim.scheduler->advance(std::chrono::seconds(1));
    EXPECT_EQ(sim.inputMonitors->mouseMonitorCount(), 0u);
    EXPECT_TRUE(sim.inputMonitors->grabbedButtons().empty());
}

} // namespace
} // namespace orbel::vistrel
