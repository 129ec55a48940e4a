/*
 * Checks that ElementLocator turns a screen point into a chain of elements, innermost first and
 * the window last, for a window of another process on an X server. The fixture starts that
 * process, then registers permissions, screen capture and the accessibility tree with
 * platform::Services. One test reaches a button through the accessibility bus; the other expects
 * the window alone. Both first poll the window list, since the process shows its window in its own
 * time.
 */
#include "VistrelKit/Capture/ElementLocator.h"
#include "VistrelKit/Capture/WindowLocator.h"

#include "Platform/Linux/AtspiAccessibilityTree.h"
#include "Platform/Linux/LinuxScreenCapture.h"
#include "Platform/Linux/X11Permissions.h"
#include "tests/support/AccessibleWindowOnPrivateBus.h"
#include "tests/support/X11SimTest.h"

namespace orbel::vistrel {
namespace {

// A Qt window in another process, its tree on an accessibility bus of the test's own.
class X11ElementLocatorTest : public test::X11SimTest {
protected:
    void SetUp() override {
        X11SimTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for here
        // before going on.
        if (IsSkipped())
            return;
        if (!test::AccessibleWindowOnPrivateBus::available())
            GTEST_SKIP() << "needs dbus-daemon";
        // start() reports trouble as text; an empty string means the process is up.
        const QString failure = m_window.start(ACCESSIBLE_TEST_WINDOW);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

        auto permissions = std::make_shared<platform::linuxbackend::X11Permissions>();
        platform::Services::set<platform::Permissions>(permissions);
        platform::Services::set<platform::ScreenCapture>(
            std::make_shared<platform::linuxbackend::LinuxScreenCapture>(
                screens, ownWindows, sim.log, platform::linuxbackend::LinuxScreenCapture::Options{}));
        platform::Services::set<platform::AccessibilityTree>(
            std::make_shared<platform::linuxbackend::AtspiAccessibilityTree>(screens, sim.log));
    }

    // Picks the first listed window whose pid is the child's. It gives nullopt while that window
    // is not listed yet, so callers poll it.
    std::optional<WindowInfo> testWindow() {
        for (const WindowInfo& window : windowlocator::onScreenWindows()) {
            if (window.pid == m_window.processId())
                return window;
        }
        return std::nullopt;
    }

    test::AccessibleWindowOnPrivateBus m_window;
};

TEST_F(X11ElementLocatorTest, FindsTheButtonUnderThePointInAnotherApplication) {
    std::optional<WindowInfo> window;
    ASSERT_TRUE(test::waitFor([&] { return (window = testWindow()).has_value(); })) << "window not listed";
    EXPECT_EQ(window->title, "Janela de teste");

    // The button sits at (40, 30) in the window's client area, 120 × 40.
    const QRectF client(200, 150, 400, 300);
    // (200 + 100, 150 + 50) is (300, 200), the centre of the button, which covers x 240 to 360 and
    // y 180 to 220.
    const QPointF insideButton = client.topLeft() + QPointF(100, 50);
    std::vector<ElementInfo> chain;
    // The application registers its tree shortly after its window shows.
    ASSERT_TRUE(test::waitFor(
        [&] {
            chain = ElementLocator().chain(insideButton, *window);
            // One entry is just the window, which proves nothing about the bus; a second one means
            // an element was found.
            return chain.size() > 1;
        },
        10000))
        << "no element found through the accessibility bus";

    EXPECT_NEAR(chain.front().frame.x(), client.x() + 40, 2);
    EXPECT_NEAR(chain.front().frame.y(), client.y() + 30, 2);
    EXPECT_NEAR(chain.front().frame.width(), 120, 2);
    EXPECT_NEAR(chain.front().frame.height(), 40, 2);
    EXPECT_TRUE(chain.front().role.startsWith("Push button") || chain.front().role.startsWith("Botão"))
        << chain.front().role.toStdString();
    EXPECT_EQ(chain.back(), (ElementInfo{window->frame, "Janela"}));
}

TEST_F(X11ElementLocatorTest, WithoutAnAccessibilityBusTheChainIsTheWindowAlone) {
    std::optional<WindowInfo> window;
    ASSERT_TRUE(test::waitFor([&] { return (window = testWindow()).has_value(); }));
    // A session bus that answers but has no accessibility bus launcher behind it.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    platform::Services::set<platform::AccessibilityTree>(
        std::make_shared<platform::linuxbackend::AtspiAccessibilityTree>(screens, sim.log));
    // The same point as the button's centre in the test above, where a reachable tree puts the
    // button in front of the window.
    const auto chain = ElementLocator().chain(QPointF(300, 200), *window);
    EXPECT_EQ(chain, (std::vector<ElementInfo>{{window->frame, "Janela"}}));
    EXPECT_TRUE(sim.log->contains("sem barramento de acessibilidade"));
}

} // namespace
} // namespace orbel::vistrel
