#include "Platform/Linux/LinuxHotKeys.h"
#include "Platform/Linux/LinuxScheduler.h"
#include "Platform/Linux/QtInputMonitors.h"
#include "Platform/Linux/X11Connection.h"
#include "Platform/Services.h"
#include "VistrelKit/Capture/VistrelTool.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "tests/support/SimTest.h"
#include "tests/support/WaitFor.h"
#include "tests/support/XTestClient.h"

#include <linux/input-event-codes.h>

#include <cstdlib>

namespace orbel::vistrel {
namespace {

using platform::ModifierFlag::option;

constexpr xcb_keycode_t kControlL = KEY_LEFTCTRL + 8;
constexpr xcb_keycode_t kShiftL = KEY_LEFTSHIFT + 8;
constexpr xcb_keycode_t kAltL = KEY_LEFTALT + 8;
constexpr xcb_keycode_t kDigit4 = KEY_4 + 8;
// The fourth mouse button ("Botão 4 do mouse", the back button): 3 for the product, 8 for X.
constexpr std::uint8_t kBackButton = 8;

// The screenshot tool on this test's X server: real key and button grabs, input typed with XTest
// by a second client, which also owns the window under the pointer and plays "another program".
class VistrelToolX11Test : public test::SimTest {
protected:
    void SetUp() override {
        test::SimTest::SetUp();
        ASSERT_NE(platform::linuxbackend::X11Connection::current(), nullptr)
            << "these tests need the xcb platform";
        platform::Services::set<platform::HotKeys>(
            std::make_shared<platform::linuxbackend::LinuxHotKeys>(sim.log));
        platform::Services::set<platform::InputMonitors>(
            std::make_shared<platform::linuxbackend::QtInputMonitors>(sim.keyboardLayout));
        platform::Services::set<platform::Scheduler>(
            std::make_shared<platform::linuxbackend::LinuxScheduler>());
        sim.permissions->setAccessibilityTrusted(true);

        ASSERT_TRUE(other.connected());
    }

    void TearDown() override {
        tool.reset();
        test::SimTest::TearDown();
    }

    AppSettings& settings() { return context().model<AppSettings>(); }
    void startTool() {
        tool = std::make_unique<VistrelTool>(context());
        tool->start();
    }
    int captureRequests(const QString& action) const {
        return int(sim.log->lines.filter("Vistrel: captura pedida: " + action).size());
    }

    // A window of the other program under the pointer, listening to button presses and releases.
    xcb_window_t windowUnderPointer() {
        xcb_connection_t* connection = other.connection();
        const xcb_window_t window = xcb_generate_id(connection);
        const std::uint32_t values[] = {1, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, other.root(), 0, 0, 400, 400, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(connection, window);
        other.pointerTo(200, 200);
        return window;
    }
    // The button events that reached the window, as (X button, pressed).
    std::vector<std::pair<int, bool>> buttonEventsAt(xcb_window_t window) {
        std::vector<std::pair<int, bool>> seen;
        other.sync();
        while (xcb_generic_event_t* event = xcb_poll_for_event(other.connection())) {
            const auto type = event->response_type & 0x7f;
            if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE) {
                const auto* button = reinterpret_cast<xcb_button_press_event_t*>(event);
                if (button->event == window)
                    seen.emplace_back(button->detail, type == XCB_BUTTON_PRESS);
            }
            std::free(event);
        }
        return seen;
    }

    std::unique_ptr<VistrelTool> tool;
    test::XTestClient other;
};

TEST_F(VistrelToolX11Test, ATypedControlShift4StartsOneAreaCapture) {
    startTool();
    ASSERT_TRUE(settings().failedShortcuts().empty());

    other.key(kControlL, true);
    other.key(kShiftL, true);
    other.typeKey(kDigit4);
    other.key(kShiftL, false);
    other.key(kControlL, false);

    ASSERT_TRUE(test::waitFor([&] { return captureRequests("area") > 0; }));
    test::waitFor([] { return false; }, 200);
    EXPECT_EQ(captureRequests("area"), 1);
    EXPECT_EQ(sim.log->lines.filter("captura pedida").size(), 1);
}

TEST_F(VistrelToolX11Test, OptionAndTheBackButtonStartOneTextCaptureThatNeverReachesTheWindowBelow) {
    settings().setShortcut(Shortcut{Shortcut::Mouse{3}, option}, CaptureAction::text);
    startTool();
    ASSERT_TRUE(settings().failedShortcuts().empty());
    const xcb_window_t window = windowUnderPointer();

    other.key(kAltL, true);
    other.click(kBackButton);
    other.key(kAltL, false);
    ASSERT_TRUE(test::waitFor([&] { return captureRequests("text") > 0; }));
    // The same button without Option is the window's: once it has come, so would have the other.
    other.click(kBackButton);
    const auto seen = buttonEventsAt(window);
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{kBackButton, true}, {kBackButton, false}}));
    test::waitFor([] { return false; }, 200);
    EXPECT_EQ(captureRequests("text"), 1);
}

TEST_F(VistrelToolX11Test, AButtonGrabbedByAnotherProgramIsReportedAsRefused) {
    // The other program holds Option with the back button, as passive grabs do, lock-free.
    xcb_generic_error_t* error = xcb_request_check(
        other.connection(),
        xcb_grab_button_checked(other.connection(), 0, other.root(), XCB_EVENT_MASK_BUTTON_PRESS,
                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, kBackButton,
                                XCB_MOD_MASK_1));
    ASSERT_EQ(error, nullptr);
    settings().setShortcut(Shortcut{Shortcut::Mouse{3}, option}, CaptureAction::text);
    startTool();

    EXPECT_EQ(settings().failedShortcuts(), std::set{CaptureAction::text});
    EXPECT_TRUE(sim.log->lines.join("\n").contains("Alt+Botão 4 do mouse já é usado por outro programa"));
}

} // namespace
} // namespace orbel::vistrel
