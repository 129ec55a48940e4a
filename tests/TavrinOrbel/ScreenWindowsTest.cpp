/*
 * Checks that the screenshot tool and the colour picker share one screen-sized window per display
 * and take turns with it. The fixture starts both tools over two simulated displays, then the
 * tests open one through its hot key or pick() and end it with Escape. Which tool is on screen is
 * judged by the view a visible window shows; sharing is proved by comparing sets of window
 * pointers. The screen must be given back by one tool before the other can have it.
 */
#include "OrbelCore/ScreenWindows.h"
#include "ColorPickerKit/ColorPickerTool.h"
#include "ColorPickerKit/SamplerWindow.h"
#include "VistrelKit/Capture/OverlayView.h"
#include "VistrelKit/Capture/OverlayWindow.h"
#include "VistrelKit/Capture/VistrelTool.h"
#include "tests/support/SimTest.h"

#include <QApplication>
#include <QTest>

#include <map>
#include <set>

namespace orbel {
namespace {

using platform::ModifierFlag::control;
using platform::ModifierFlag::shift;

// The screenshot tool and the colour picker on in one program, over two displays.
class ScreenWindowsTest : public test::SimTest {
protected:
    // The second display is a copy of the first with its own id and a different size, placed to
    // its right. Displays and the capture permission are set before the tools start, and draining
    // lets the windows they prepare ahead of use come into being.
    void SetUp() override {
        SimTest::SetUp();
        platform::Screen right = sim.screens->list.front();
        right.id = "2";
        right.frame = QRectF(1440, 0, 1280, 800);
        right.visibleFrame = right.frame;
        sim.screens->list.push_back(right);
        sim.permissions->setScreenCaptureAllowed(true);
        vistrel = std::make_unique<vistrel::VistrelTool>(context());
        picker = std::make_unique<colorpicker::ColorPickerTool>(context());
        vistrel->start();
        picker->start();
        sim.scheduler->drain();
    }
    // Both tools were built on context(), so they go before the base fixture is taken down.
    void TearDown() override {
        picker.reset();
        vistrel.reset();
        SimTest::TearDown();
    }

    // Our top-level windows as large as a display, shown or not: each holds a screen-sized buffer.
    std::set<QWidget*> screenSizedWindows() const {
        std::set<QWidget*> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            for (const platform::Screen& screen : sim.screens->list) {
                // Compares size alone, hidden windows included, so a spare buffer is caught
                // wherever it lies. The set keeps a window from counting twice if two displays
                // have the same size.
                if (widget->size() == screen.frame.size().toSize())
                    found.insert(widget);
            }
        }
        return found;
    }
    // The windows shown now holding one of the tool's views (named `viewName`), and those views.
    std::map<QWidget*, QWidget*> showing(const QString& viewName) const {
        std::map<QWidget*, QWidget*> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // Whether a window is up comes from the simulated platform's record, not from Qt's own
            // visibility.
            const auto record = sim.ownWindows->record(widget);
            if (!record || !record->visible)
                continue;
            auto* view = widget->findChild<QWidget*>(viewName, Qt::FindDirectChildrenOnly);
            // One window can hold the views of both tools, so finding the child is not enough: it
            // must also not be hidden within its window.
            if (view && view->isVisibleTo(widget))
                found.emplace(widget, view);
        }
        return found;
    }
    std::set<QWidget*> overlays() const { return windowsOf(showing("overlayWindow")); }
    std::set<QWidget*> samplers() const { return windowsOf(showing("colorSamplerWindow")); }
    static std::set<QWidget*> windowsOf(const std::map<QWidget*, QWidget*>& shown) {
        std::set<QWidget*> windows;
        for (const auto& [window, view] : shown)
            windows.insert(window);
        return windows;
    }
    void pressArea() {
        sim.hotKeys->press(21, control | shift);
        sim.scheduler->drain();
    }
    // Escape on the overlay, as the user ends a capture without a selection.
    void escapeOverlay() {
        const auto shown = showing("overlayWindow");
        ASSERT_FALSE(shown.empty());
        // The map is ordered by pointer, so this may be the overlay of either display; Escape on
        // one is expected to close both.
        const auto& [window, view] = *shown.begin();
        window->show();
        // The view was found by object name as a plain QWidget; the cast holds only while that
        // name belongs to an OverlayWindow.
        QTest::keyClick(&static_cast<vistrel::OverlayWindow*>(view)->view(), Qt::Key_Escape);
    }
    void escapeSampler() {
        ASSERT_NE(picker->sampler(), nullptr);
        colorpicker::SamplerWindow* view = picker->sampler()->windows().front();
        view->window()->show();
        QTest::keyClick(view, Qt::Key_Escape);
    }

    std::unique_ptr<vistrel::VistrelTool> vistrel;
    std::unique_ptr<colorpicker::ColorPickerTool> picker;
};

TEST_F(ScreenWindowsTest, TheOverlayAndTheSamplerDrawInTheSameWindowOfEachDisplay) {
    // Taken before either tool is used, this set is the reference: any window made later for a
    // capture or a pick would make the comparisons below fail.
    const std::set<QWidget*> ready = screenSizedWindows();
    EXPECT_EQ(ready.size(), 2u) << "one screen-sized window per display with both tools ready";
    EXPECT_EQ(context().screenWindows().size(), 2u);

    pressArea();
    const std::set<QWidget*> overlaysShown = overlays();
    EXPECT_EQ(overlaysShown.size(), 2u);
    escapeOverlay();
    ASSERT_TRUE(overlays().empty()) << "Escape closed the overlay";

    picker->pick();
    ASSERT_NE(picker->sampler(), nullptr);
    // Equal pointers, not just equal counts, show that the sampler reuses the overlay's windows.
    EXPECT_EQ(samplers(), overlaysShown) << "the sampler shows in the overlay's windows";
    EXPECT_EQ(screenSizedWindows(), ready) << "no window was made for the pick";
    for (colorpicker::SamplerWindow* view : picker->sampler()->windows())
        EXPECT_TRUE(sim.ownWindows->record(view->window())->traits.holdsPointer) << "the sampler's traits";
    escapeSampler();

    // Going back to the overlay after a pick shows that each use applies its own traits:
    // holdsPointer was true for the sampler and must be false again.
    pressArea();
    EXPECT_EQ(overlays(), overlaysShown);
    for (QWidget* window : overlaysShown) {
        EXPECT_FALSE(sim.ownWindows->record(window)->traits.holdsPointer) << "the overlay's traits again";
        // The sampler's view is still a child of the shared window, so it has to be hidden there
        // or it would show along with the overlay.
        EXPECT_FALSE(window->findChild<QWidget*>("colorSamplerWindow")->isVisibleTo(window))
            << "the sampler's view left with its pick";
    }
    EXPECT_EQ(screenSizedWindows(), ready);
}

TEST_F(ScreenWindowsTest, WhileOneToolShowsOverTheScreenTheOthersRequestIsRefusedAndTheFirstGoesOn) {
    // The sampler open, Ctrl+Shift+4: no capture, and the pick is still the user's.
    picker->pick();
    ASSERT_NE(picker->sampler(), nullptr);
    // Compared with the count after the refused request: a capture that began and was then dropped
    // would still have frozen the screen once more.
    const int freezes = sim.screenCapture->freezes;
    pressArea();
    EXPECT_EQ(sim.screenCapture->freezes, freezes) << "the screen was not frozen again";
    EXPECT_TRUE(overlays().empty());
    ASSERT_NE(picker->sampler(), nullptr);
    EXPECT_EQ(samplers().size(), 2u);
    // Escape must still reach the sampler after the refusal, which shows that the rejected request
    // did not take over its windows or its input.
    escapeSampler();
    EXPECT_EQ(picker->sampler(), nullptr);

    // Given back, the screen serves the next request; now the overlay holds it and a pick is
    // refused in its turn.
    pressArea();
    ASSERT_EQ(overlays().size(), 2u);
    const int freezesWithOverlay = sim.screenCapture->freezes;
    // The refusal must come before any freeze and leave no sampler behind, so both are checked,
    // along with the overlay on its two displays.
    picker->pick();
    EXPECT_EQ(picker->sampler(), nullptr);
    EXPECT_EQ(sim.screenCapture->freezes, freezesWithOverlay);
    EXPECT_EQ(overlays().size(), 2u) << "the overlay stays";
    escapeOverlay();
    EXPECT_TRUE(overlays().empty());
    picker->pick();
    EXPECT_NE(picker->sampler(), nullptr) << "the screen is free again once the overlay closed";
}

} // namespace
} // namespace orbel
