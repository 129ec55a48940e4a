/*
 * Checks how the list of on-screen windows is filtered, converted to top-left coordinates and
 * given names, and how a point is matched to a window in it. The fixture feeds made-up windows and
 * running applications to the simulated services that the locator reads. The name and hit tests
 * need no services and build their window values by hand.
 */
#include "VistrelKit/Capture/WindowLocator.h"

#include "tests/support/SimTest.h"

namespace orbel::vistrel {
namespace {

using platform::sim::SimWindows;

// Screen space is y up on a 900-point-high primary screen: a window at screen-space y 700 with
// height 100 is at top-left y 100.
class WindowLocatorTest : public test::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        // The list comes through screen capture, and a failure there leaves it empty.
        sim.permissions->setScreenCaptureAllowed(true);
    }
    // The reference points into the vector and dies with the next window added, so use it in the
    // same statement, as the tests do.
    SimWindows::Window& addWindow(qint64 pid, QRectF frame, QString title = "Documento") {
        SimWindows::Window w;
        w.id = nextId++;
        w.pid = pid;
        w.title = std::move(title);
        w.frame = frame;
        sim.windows->windows.push_back(w);
        return sim.windows->windows.back();
    }
    void addRunning(qint64 pid, QString name) {
        sim.workspace->running.push_back({QString("app.%1").arg(pid), pid, std::move(name), QString()});
    }

    quint64 nextId = 10;
};

TEST_F(WindowLocatorTest, KeepsOnlyCapturableWindowsInOrder) {
    addWindow(501, QRectF(0, 0, 23, 200));                 // narrower than 24 points
    addWindow(502, QRectF(0, 0, 200, 200)).opacity = 0.01; // as good as invisible
    addWindow(503, QRectF(0, 0, 200, 200)).layer = 25;     // a notification
    // The process's own windows are left out.
    addWindow(sim.appInfo->processId(), QRectF(0, 0, 200, 200));
    addWindow(504, QRectF(0, 0, 200, 200)).onScreen = false;
    addWindow(505, QRectF(10, 700, 300, 100), "Sem opacidade");
    // Exactly 24 points on each side is still kept, and so is a half-transparent window.
    addWindow(506, QRectF(0, 0, 24, 24)).opacity = 0.5;

    const auto windows = windowlocator::onScreenWindows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].pid, 505);
    EXPECT_EQ(windows[0].frame, QRectF(10, 100, 300, 100));
    EXPECT_EQ(windows[1].pid, 506);
}

TEST_F(WindowLocatorTest, FrameIncludesTheWindowManagersDecorations) {
    addWindow(505, QRectF(100, 400, 300, 200)).decorations = QMarginsF(2, 28, 2, 3);
    const auto windows = windowlocator::onScreenWindows();
    ASSERT_EQ(windows.size(), 1u);
    // Title bar above (28) and border below (3) in a y-down frame.
    EXPECT_EQ(windows[0].frame, QRectF(98, 900 - 628, 304, 231));
}

TEST_F(WindowLocatorTest, OwnerNameComesFromTheRunningApplication) {
    addRunning(505, "Editor de Texto");
    addWindow(505, QRectF(0, 0, 300, 300), "notas.txt");
    // A title equal to the owner's name is shown once, not joined to itself.
    addWindow(505, QRectF(0, 0, 300, 300), "Editor de Texto");
    // No running application has this pid and the title is empty, so nothing is left to show.
    addWindow(506, QRectF(0, 0, 300, 300), "");
    const auto windows = windowlocator::onScreenWindows();
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[0].displayName(), "Editor de Texto · notas.txt");
    EXPECT_EQ(windows[1].displayName(), "Editor de Texto");
    EXPECT_EQ(windows[2].displayName(), "");
}

TEST(WindowInfo, DisplayNameJoinsOnlyTheNamesThereAre) {
    const struct {
        QString owner;
        QString title;
        QString expected;
    } cases[] = {
        {"Editor de Texto", "notas.txt", "Editor de Texto · notas.txt"},
        {"Editor de Texto", "Editor de Texto", "Editor de Texto"},
        {"Editor de Texto", "", "Editor de Texto"},
        {"", "Visualizador", "Visualizador"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const WindowInfo window{1, 10, QRectF(0, 0, 100, 100), c.owner, c.title};
        EXPECT_EQ(window.displayName(), c.expected)
            << c.owner.toStdString() << " / " << c.title.toStdString();
    }
}

TEST_F(WindowLocatorTest, FailedListingGivesNoWindows) {
    addWindow(505, QRectF(0, 0, 300, 300));
    sim.screenCapture->nextFailure = {{platform::CaptureFailure::failed, "falhou"}};
    EXPECT_TRUE(windowlocator::onScreenWindows().empty());
}

// The list runs front to back and the first hit wins. The near edges belong to a window, the far
// ones do not: the front one spans x 100 to 300, so (100, 100) hits it while (300, 150) falls
// through to the one behind. QRectF::contains alone would count the far edges too.
TEST(WindowAt, FrontmostWinsAndFarEdgesAreOutside) {
    const std::vector<WindowInfo> windows{
        {1, 10, QRectF(100, 100, 200, 100), "Frente", ""},
        {2, 20, QRectF(0, 0, 500, 500), "Atrás", ""},
    };
    struct Case {
        QPointF point;
        std::optional<quint32> expected;
    } cases[] = {
        {{150, 150}, 1u},     {{100, 100}, 1u},          {{300, 150}, 2u},         {{150, 200}, 2u},
        {{499.9, 499.9}, 2u}, {{500, 10}, std::nullopt}, {{-1, 10}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto found = windowlocator::windowAt(c.point, windows);
        EXPECT_EQ(found ? std::optional<quint32>(found->id) : std::nullopt, c.expected)
            << c.point.x() << "," << c.point.y();
    }
}

} // namespace
} // namespace orbel::vistrel
