#include "OrbelCore/AppContext.h"
#include "OrbelCore/HotKeyCenter.h"
#include "OrbelCore/KitLabel.h"
#include "Platform/Linux/DesktopSwitchKeys.h"
#include "Platform/Linux/LinuxHotKeys.h"
#include "Platform/Linux/LinuxSystemShortcuts.h"
#include "Platform/Linux/X11Connection.h"
#include "Platform/Services.h"
#include "tests/support/SimTest.h"
#include "tests/support/WaitFor.h"
#include "tests/support/XTestClient.h"
#include "window-snapping/WindowsModel.h"
#include "window-snapping/WindowsSettingsView.h"
#include "window-snapping/WindowsTool.h"

#include <QTemporaryDir>

#include <X11/keysym.h>

#include <memory>

namespace orbel::windows {
namespace {

// The window tool's shortcuts as real key grabs on the X server that scripts/with-x11 starts,
// whose openbox runs its default configuration: that binds Ctrl+Alt+arrows to switching desktops.
class WindowsX11Test : public test::SimTest {
protected:
    void SetUp() override {
        test::SimTest::SetUp();
        ASSERT_NE(platform::linuxbackend::X11Connection::current(), nullptr)
            << "these tests need the xcb platform";
        platform::Services::set<platform::HotKeys>(
            std::make_shared<platform::linuxbackend::LinuxHotKeys>(sim.log));
        sim.permissions->setAccessibilityTrusted(true);
        ASSERT_TRUE(other.connected());
    }

    // Whether a client other than the tested one holds <modifiers>+<keysym> on the root: a grab
    // of the same combination is then refused.
    bool heldElsewhere(xcb_keysym_t keysym, std::uint16_t modifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1) {
        const xcb_keycode_t key = other.keycode(keysym);
        xcb_generic_error_t* error = xcb_request_check(
            other.connection(), xcb_grab_key_checked(other.connection(), 1, other.root(), modifiers, key,
                                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        const bool refused = error != nullptr;
        std::free(error);
        if (!refused)
            xcb_ungrab_key(other.connection(), key, other.root(), modifiers);
        xcb_flush(other.connection());
        return refused;
    }

    test::XTestClient other;
};

TEST_F(WindowsX11Test, DefaultsTheWindowManagerHoldsMoveToFreeKeysAndAChosenOneIsReportedRefused) {
    // openbox may still be starting on a busy machine.
    ASSERT_TRUE(test::waitFor(
        [&] {
            return heldElsewhere(XK_Left) && heldElsewhere(XK_Right) && heldElsewhere(XK_Up) &&
                   heldElsewhere(XK_Down);
        },
        20000))
        << "the window manager does not hold Ctrl+Alt+arrows: run under scripts/with-x11 (openbox's default "
           "configuration)";
    ASSERT_FALSE(heldElsewhere(XK_Return));

    using namespace platform::ModifierFlag;
    const std::uint16_t superAlt = XCB_MOD_MASK_4 | XCB_MOD_MASK_1;
    // The user chose Ctrl+Alt+← for the left half; the other three halves keep their defaults.
    context().model<WindowsModel>().binding(WindowLayout::leftHalf).set(KeyCombo(123, control | option));

    WindowsTool tool(context());
    tool.start();
    // A first start puts the defaults openbox holds on Super+Alt, and names what they replaced.
    for (WindowLayout layout : {WindowLayout::rightHalf, WindowLayout::topHalf, WindowLayout::bottomHalf}) {
        EXPECT_TRUE(tool.hotKeys().isInForce(WindowsTool::hotKeyId(layout))) << int(layout);
        EXPECT_EQ(tool.model().hotKey(layout)->modifierFlags(), option | command) << int(layout);
        EXPECT_EQ(tool.model().replacedDefault(layout), WindowsModel::defaultHotKey(layout)) << int(layout);
    }
    EXPECT_TRUE(heldElsewhere(XK_Right, superAlt)) << "Super+Alt+Right is ours now";
    // The user's own key stays refused, and a free one is offered in its place.
    EXPECT_EQ(tool.model().failedHotKeys(), std::set{WindowLayout::leftHalf});
    EXPECT_FALSE(tool.hotKeys().isInForce(WindowsTool::hotKeyId(WindowLayout::leftHalf)));
    EXPECT_EQ(tool.model().offeredHotKeys().at(WindowLayout::leftHalf), KeyCombo(123, option | command));
    EXPECT_FALSE(heldElsewhere(XK_Left, superAlt)) << "the offer was only tried, not kept";
    // The shortcuts nobody else holds are ours: Ctrl+Alt+Return is now refused to the other client.
    EXPECT_TRUE(tool.hotKeys().isInForce(WindowsTool::hotKeyId(WindowLayout::maximize)));
    EXPECT_TRUE(heldElsewhere(XK_Return));

    WindowsSettingsView page(tool);
    for (WindowLayout layout : allCases<WindowLayout>())
        EXPECT_EQ(page.refusedLabel(layout)->isHidden(), layout != WindowLayout::leftHalf) << int(layout);
    EXPECT_FALSE(page.replacedLabel(WindowLayout::rightHalf)->isHidden());

    tool.stop();
    EXPECT_FALSE(heldElsewhere(XK_Return));
}

TEST_F(WindowsX11Test, ADefaultHeldByTheWindowManagerOrAnotherClientNamesItsHolder) {
    ASSERT_TRUE(test::waitFor([&] { return heldElsewhere(XK_Right); }, 20000))
        << "the window manager does not hold Ctrl+Alt+Right: run under scripts/with-x11";
    // The running window manager's own settings say which keys are its; another client holds
    // Ctrl+Alt+Return, which openbox does not bind.
    QTemporaryDir scratch;
    platform::Services::set<platform::SystemShortcuts>(
        std::make_shared<platform::linuxbackend::LinuxSystemShortcuts>(
            scratch.path() + "/store.plist", sim.log, std::nullopt,
            platform::linuxbackend::LinuxSystemShortcuts::DesktopOptions{
                "", "", "/etc/xdg", platform::linuxbackend::desktopkeys::runningManager, {}}));
    const xcb_keycode_t returnKey = other.keycode(XK_Return);
    const std::uint16_t ctrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
    std::free(xcb_request_check(other.connection(),
                                xcb_grab_key_checked(other.connection(), 1, other.root(), ctrlAlt, returnKey,
                                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));

    WindowsTool tool(context());
    tool.start();
    WindowsSettingsView page(tool);
    EXPECT_TRUE(page.replacedLabel(WindowLayout::rightHalf)->text().startsWith("Ctrl+Alt+→ já é do gerenciador de janelas;"))
        << page.replacedLabel(WindowLayout::rightHalf)->text().toStdString();
    EXPECT_TRUE(page.replacedLabel(WindowLayout::maximize)->text().startsWith("Ctrl+Alt+Return já é de outro programa;"))
        << page.replacedLabel(WindowLayout::maximize)->text().toStdString();
    tool.stop();
    xcb_ungrab_key(other.connection(), returnKey, other.root(), ctrlAlt);
    xcb_flush(other.connection());
}

} // namespace
} // namespace orbel::windows
