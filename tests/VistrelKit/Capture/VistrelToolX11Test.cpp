#include "Platform/Linux/LinuxHotKeys.h"
#include "Platform/Linux/LinuxScheduler.h"
#include "Platform/Linux/QtInputMonitors.h"
#include "Platform/Linux/X11Connection.h"
#include "Platform/Services.h"
#include "VistrelKit/Capture/VistrelTool.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "tests/support/SimTest.h"
#include "tests/support/WaitFor.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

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

        other = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(other), 0);
        root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    }

    void TearDown() override {
        tool.reset();
        if (other)
            xcb_disconnect(other);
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

    void syncOther() { std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr)); }
    void fake(std::uint8_t type, std::uint8_t detail) {
        xcb_test_fake_input(other, type, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }

    // A window of the other program under the pointer, listening to button presses and releases.
    xcb_window_t windowUnderPointer() {
        const xcb_window_t window = xcb_generate_id(other);
        const std::uint32_t values[] = {1, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE};
        xcb_create_window(other, XCB_COPY_FROM_PARENT, window, root, 0, 0, 400, 400, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(other, window);
        xcb_test_fake_input(other, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, 200, 200, 0);
        syncOther();
        return window;
    }
    // The button events that reached the window, as (X button, pressed).
    std::vector<std::pair<int, bool>> buttonEventsAt(xcb_window_t window) {
        std::vector<std::pair<int, bool>> seen;
        syncOther();
        while (xcb_generic_event_t* event = xcb_poll_for_event(other)) {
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
    void click(std::uint8_t button) {
        fake(XCB_BUTTON_PRESS, button);
        fake(XCB_BUTTON_RELEASE, button);
        syncOther();
    }

    std::unique_ptr<VistrelTool> tool;
    xcb_connection_t* other = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
};

TEST_F(VistrelToolX11Test, ATypedControlShift4StartsOneAreaCapture) {
    startTool();
    ASSERT_TRUE(settings().failedShortcuts().empty());

    fake(XCB_KEY_PRESS, kControlL);
    fake(XCB_KEY_PRESS, kShiftL);
    fake(XCB_KEY_PRESS, kDigit4);
    fake(XCB_KEY_RELEASE, kDigit4);
    fake(XCB_KEY_RELEASE, kShiftL);
    fake(XCB_KEY_RELEASE, kControlL);
    syncOther();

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

    fake(XCB_KEY_PRESS, kAltL);
    click(kBackButton);
    fake(XCB_KEY_RELEASE, kAltL);
    ASSERT_TRUE(test::waitFor([&] { return captureRequests("text") > 0; }));
    // The same button without Option is the window's: once it has come, so would have the other.
    click(kBackButton);
    const auto seen = buttonEventsAt(window);
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{kBackButton, true}, {kBackButton, false}}));
    test::waitFor([] { return false; }, 200);
    EXPECT_EQ(captureRequests("text"), 1);
}

TEST_F(VistrelToolX11Test, AButtonGrabbedByAnotherProgramIsReportedAsRefused) {
    // The other program holds Option with the back button, as passive grabs do, lock-free.
    xcb_generic_error_t* error = xcb_request_check(
        other, xcb_grab_button_checked(other, 0, root, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                                       XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, kBackButton, XCB_MOD_MASK_1));
    ASSERT_EQ(error, nullptr);
    settings().setShortcut(Shortcut{Shortcut::Mouse{3}, option}, CaptureAction::text);
    startTool();

    EXPECT_EQ(settings().failedShortcuts(), std::set{CaptureAction::text});
    EXPECT_TRUE(sim.log->lines.join("\n").contains("⌥ Botão 4 do mouse já é usado por outro programa"));
}

} // namespace
} // namespace orbel::vistrel
