#include "OrbelCore/HotKeyCenter.h"
#include "OrbelCore/KeyNames.h"
#include "Platform/KeyCodes.h"
#include "Platform/Linux/LinuxHotKeys.h"
#include "Platform/Linux/LinuxScheduler.h"
#include "Platform/Linux/X11Connection.h"
#include "Platform/Linux/XkbKeyboardLayout.h"
#include "Platform/Services.h"
#include "tests/support/SimTest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <linux/input-event-codes.h>

#include <cstdlib>

namespace orbel {
namespace {

using namespace platform::ModifierFlag;

constexpr xcb_keycode_t kSuperL = KEY_LEFTMETA + 8;
constexpr xcb_keycode_t kAltL = KEY_LEFTALT + 8;
constexpr std::uint16_t kSuperAlt = XCB_MOD_MASK_4 | XCB_MOD_MASK_1;
constexpr std::uint16_t kNumLock = XCB_MOD_MASK_2;

// The real desktop: shortcuts are grabbed on this test's X server, keys are typed with XTest
// from a second client, which also plays "another program".
class X11HotKeysTest : public test::SimTest {
protected:
    void SetUp() override {
        test::SimTest::SetUp();
        ASSERT_NE(platform::linuxbackend::X11Connection::current(), nullptr)
            << "these tests need the xcb platform";
        hotKeys = std::make_shared<platform::linuxbackend::LinuxHotKeys>(sim.log);
        platform::Services::set<platform::HotKeys>(hotKeys);
        platform::Services::set<platform::Scheduler>(
            std::make_shared<platform::linuxbackend::LinuxScheduler>());
        other = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(other), 0);
        root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    }

    void TearDown() override {
        if (other)
            xcb_disconnect(other);
        hotKeys.reset();
        test::SimTest::TearDown();
    }

    // Waits until the server has handled everything the other client sent.
    void syncOther() { std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr)); }

    // Runs the event loop until `done`, failing after a generous deadline instead of hanging.
    bool spinUntil(const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > 5000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // Keys come a few milliseconds apart, as typed by a person (the server's own repeat of a held
    // key is a release and a press sharing one timestamp). The server does the waiting.
    void fakeKey(xcb_keycode_t keycode, bool press) {
        xcb_test_fake_input(other, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode, 2, XCB_NONE, 0, 0, 0);
    }

    // Super+Alt held while each key is typed.
    void typeWithSuperAlt(std::initializer_list<std::uint16_t> evdevKeys) {
        fakeKey(kSuperL, true);
        fakeKey(kAltL, true);
        for (std::uint16_t key : evdevKeys) {
            fakeKey(xcb_keycode_t(key + 8), true);
            fakeKey(xcb_keycode_t(key + 8), false);
        }
        fakeKey(kAltL, false);
        fakeKey(kSuperL, false);
        syncOther();
    }

    // Whether the other client can grab the key; a granted grab is released again.
    bool otherCanGrab(std::uint16_t evdevKey, std::uint16_t modifiers) {
        const xcb_keycode_t keycode = xcb_keycode_t(evdevKey + 8);
        xcb_generic_error_t* error =
            xcb_request_check(other, xcb_grab_key_checked(other, 0, root, modifiers, keycode,
                                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        if (error) {
            std::free(error);
            return false;
        }
        xcb_ungrab_key(other, keycode, root, modifiers);
        syncOther();
        return true;
    }

    void otherGrabs(std::uint16_t evdevKey, std::uint16_t modifiers) {
        xcb_grab_key(other, 0, root, modifiers, xcb_keycode_t(evdevKey + 8), XCB_GRAB_MODE_ASYNC,
                     XCB_GRAB_MODE_ASYNC);
        syncOther();
    }

    std::shared_ptr<platform::linuxbackend::LinuxHotKeys> hotKeys;
    xcb_connection_t* other = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
};

TEST_F(X11HotKeysTest, ATypedCombinationRunsItsActionOnce) {
    int runs = 0;
    int marker = 0;
    ASSERT_TRUE(context().hotKeys().registerKey("test.k", KeyCombo(40, command | option), [&] { ++runs; }));
    ASSERT_TRUE(context().hotKeys().registerKey("test.l", KeyCombo(37, command | option), [&] { ++marker; }));

    // K, then L: once L's action ran, everything K caused has arrived too.
    typeWithSuperAlt({KEY_K, KEY_L});
    ASSERT_TRUE(spinUntil([&] { return marker == 1; }));
    EXPECT_EQ(runs, 1);
}

// Print, which desktops give to screenshots, has a key code of its own among ours.
TEST_F(X11HotKeysTest, ShiftPrintRunsItsAction) {
    int runs = 0;
    int marker = 0;
    ASSERT_TRUE(context().hotKeys().registerKey("test.print", KeyCombo(platform::KeyCode::printScreen, shift),
                                                [&] { ++runs; }));
    ASSERT_TRUE(context().hotKeys().registerKey("test.l", KeyCombo(37, command | option), [&] { ++marker; }));

    fakeKey(KEY_LEFTSHIFT + 8, true);
    fakeKey(KEY_SYSRQ + 8, true);
    fakeKey(KEY_SYSRQ + 8, false);
    fakeKey(KEY_LEFTSHIFT + 8, false);
    typeWithSuperAlt({KEY_L});
    ASSERT_TRUE(spinUntil([&] { return marker == 1; }));
    EXPECT_EQ(runs, 1);
}

TEST_F(X11HotKeysTest, CapsLockAndNumLockDoNotMatter) {
    int runs = 0;
    int marker = 0;
    ASSERT_TRUE(context().hotKeys().registerKey("test.k", KeyCombo(40, command | option), [&] { ++runs; }));
    ASSERT_TRUE(context().hotKeys().registerKey("test.l", KeyCombo(37, command | option), [&] { ++marker; }));

    const auto toggle = [&](std::uint16_t lockKey) {
        fakeKey(xcb_keycode_t(lockKey + 8), true);
        fakeKey(xcb_keycode_t(lockKey + 8), false);
    };
    toggle(KEY_NUMLOCK);
    typeWithSuperAlt({KEY_K});
    toggle(KEY_CAPSLOCK);
    typeWithSuperAlt({KEY_K, KEY_L});
    toggle(KEY_NUMLOCK);
    toggle(KEY_CAPSLOCK);
    syncOther();

    ASSERT_TRUE(spinUntil([&] { return marker == 1; }));
    EXPECT_EQ(runs, 2);
}

TEST_F(X11HotKeysTest, AHeldKeyFiresOnceHowEverTheServerRepeatsIt) {
    std::vector<platform::HotKeyID> presses;
    auto handler = hotKeys->addPressHandler([&](const platform::HotKeyID& id) {
        presses.push_back(id);
        return true;
    });
    auto grab = hotKeys->registerHotKey({platform::fourCharCode("TEST"), 7}, 40, command | option);
    ASSERT_TRUE(grab);

    // Key events as the server sends them to the grabbing client, laid out as libxcb hands every
    // event over: the 32 bytes of the wire followed by the full sequence number.
    const auto send = [&](std::uint8_t type, std::uint16_t state, xcb_timestamp_t time) {
        struct {
            xcb_key_press_event_t key;
            std::uint32_t fullSequence;
        } event{};
        static_assert(sizeof(event) == sizeof(xcb_generic_event_t));
        event.key.response_type = type;
        event.key.detail = KEY_K + 8;
        event.key.state = state;
        event.key.time = time;
        event.key.root = root;
        event.key.event = root;
        return hotKeys->nativeEventFilter("xcb_generic_event_t", &event, nullptr);
    };
    // Repeats as more presses (detectable auto-repeat), then as release/press pairs sharing a time.
    EXPECT_TRUE(send(XCB_KEY_PRESS, kSuperAlt, 100));
    EXPECT_TRUE(send(XCB_KEY_PRESS, kSuperAlt, 130));
    EXPECT_TRUE(send(XCB_KEY_RELEASE, kSuperAlt, 160));
    EXPECT_TRUE(send(XCB_KEY_PRESS, kSuperAlt, 160));
    EXPECT_TRUE(send(XCB_KEY_RELEASE, kSuperAlt, 190));
    EXPECT_EQ(presses.size(), 1u);
    // A new press, with the locks on this time.
    EXPECT_TRUE(send(XCB_KEY_PRESS, kSuperAlt | kNumLock | XCB_MOD_MASK_LOCK, 400));
    EXPECT_TRUE(send(XCB_KEY_RELEASE, kSuperAlt, 420));
    EXPECT_EQ(presses, (std::vector<platform::HotKeyID>(2, {platform::fourCharCode("TEST"), 7})));
    // Other modifiers, or a key of no one's, are left to Qt.
    EXPECT_FALSE(send(XCB_KEY_PRESS, XCB_MOD_MASK_4, 500));
    EXPECT_FALSE(send(XCB_KEY_RELEASE, XCB_MOD_MASK_4, 510));
    EXPECT_EQ(presses.size(), 2u);
}

TEST_F(X11HotKeysTest, APressIsNotLostWhenAGrabTookTheLastRelease) {
    // What a panel does: its shortcut opens it holding the keyboard and closes it again, so the
    // second release goes to the window in front instead of to us.
    auto* x11 = platform::linuxbackend::X11Connection::get();
    int presses = 0;
    ASSERT_TRUE(context().hotKeys().registerKey("test.k", KeyCombo(40, command | option), [&] {
        if (++presses % 2 == 1)
            ASSERT_TRUE(x11->grabKeyboard(x11->root()));
        else
            x11->ungrabKeyboard();
    }));
    const auto otherCanGrabKeyboard = [&] {
        auto* reply = xcb_grab_keyboard_reply(
            other,
            xcb_grab_keyboard(other, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr);
        const bool granted = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        if (granted)
            xcb_ungrab_keyboard(other, XCB_CURRENT_TIME);
        syncOther();
        return granted;
    };
    const auto chordDown = [&] {
        fakeKey(kSuperL, true);
        fakeKey(kAltL, true);
        fakeKey(KEY_K + 8, true);
        syncOther();
    };
    const auto chordUp = [&] {
        fakeKey(KEY_K + 8, false);
        fakeKey(kAltL, false);
        fakeKey(kSuperL, false);
        syncOther();
    };

    chordDown();
    ASSERT_TRUE(spinUntil([&] { return presses == 1 && !otherCanGrabKeyboard(); }));
    chordUp();
    chordDown();
    // Released only once the grab is given up: the release is not ours to see.
    ASSERT_TRUE(spinUntil([&] { return presses == 2 && otherCanGrabKeyboard(); }));
    chordUp();
    chordDown();
    EXPECT_TRUE(spinUntil([&] { return presses == 3; })) << "the third press was taken for a repeat";
    chordUp();
    if (presses % 2 == 1)
        x11->ungrabKeyboard();
}

TEST_F(X11HotKeysTest, ACombinationAnotherClientHoldsIsRefused) {
    otherGrabs(KEY_J, kSuperAlt);
    EXPECT_FALSE(context().hotKeys().registerKey("test.j", KeyCombo(38, command | option), [] {}));
    EXPECT_FALSE(context().hotKeys().isInForce("test.j"));

    xcb_ungrab_key(other, KEY_J + 8, root, kSuperAlt);
    syncOther();
    EXPECT_TRUE(context().hotKeys().registerKey("test.j", KeyCombo(38, command | option), [] {}));
    EXPECT_FALSE(otherCanGrab(KEY_J, kSuperAlt));
}

TEST_F(X11HotKeysTest, ARefusalUndoesTheLockVariantsAlreadyGrabbed) {
    // The other client holds only the Num Lock variant: the plain one is granted to us first,
    // and must be given back when the whole registration is refused.
    otherGrabs(KEY_U, kSuperAlt | kNumLock);
    EXPECT_FALSE(context().hotKeys().registerKey("test.u", KeyCombo(32, command | option), [] {}));
    EXPECT_TRUE(otherCanGrab(KEY_U, kSuperAlt));
    EXPECT_TRUE(otherCanGrab(KEY_U, kSuperAlt | XCB_MOD_MASK_LOCK));
}

TEST_F(X11HotKeysTest, UnregisteringGivesTheKeyBackInEveryLockState) {
    ASSERT_TRUE(context().hotKeys().registerKey("test.i", KeyCombo(34, command | option), [] {}));
    EXPECT_FALSE(otherCanGrab(KEY_I, kSuperAlt));
    EXPECT_FALSE(otherCanGrab(KEY_I, kSuperAlt | XCB_MOD_MASK_LOCK | kNumLock));
    // Our own second claim on the same combination is refused as well.
    EXPECT_FALSE(context().hotKeys().registerKey("test.i2", KeyCombo(34, command | option), [] {}));

    context().hotKeys().unregister("test.i");
    EXPECT_TRUE(otherCanGrab(KEY_I, kSuperAlt));
    EXPECT_TRUE(otherCanGrab(KEY_I, kSuperAlt | XCB_MOD_MASK_LOCK | kNumLock));
}

TEST_F(X11HotKeysTest, KeyNamesFollowTheServersLayout) {
    auto layout = std::make_shared<platform::linuxbackend::XkbKeyboardLayout>(sim.log);
    platform::Services::set<platform::KeyboardLayout>(layout);
    int changes = 0;
    auto observer = layout->observeLayoutChanges([&] { ++changes; });
    const auto setLayout = [](const QString& name) {
        return QProcess::execute("setxkbmap", {"-layout", name}) == 0;
    };
    ASSERT_TRUE(setLayout("us"));
    changes = 0;

    EXPECT_EQ(layout->character(0), QString("a"));
    EXPECT_EQ(KeyNames::displayName(41), ";");
    EXPECT_EQ(KeyNames::displayName(49), "Espaço");
    EXPECT_EQ(KeyNames::character(49), std::nullopt);

    ASSERT_TRUE(setLayout("br"));
    ASSERT_TRUE(spinUntil([&] { return changes > 0 && layout->character(41) == QString("ç"); }));
    EXPECT_EQ(KeyNames::displayName(41), "Ç");
    // A dead key is named by its mark.
    EXPECT_EQ(layout->character(33), QString("´"));

    // On a layout without Latin letters, keys keep their Latin names.
    ASSERT_TRUE(setLayout("ru,us"));
    ASSERT_TRUE(spinUntil([&] { return layout->character(41) == QString(";"); }));
    EXPECT_EQ(KeyNames::displayName(0), "A");
    ASSERT_TRUE(setLayout("us"));
}

TEST_F(X11HotKeysTest, HeldModifiersAreTheServersWhereverTheFocusIs) {
    const platform::linuxbackend::XkbKeyboardLayout layout(sim.log);
    constexpr xcb_keycode_t kShiftL = KEY_LEFTSHIFT + 8;
    EXPECT_EQ(layout.heldModifiers(), 0u);
    fakeKey(kAltL, true);
    fakeKey(kShiftL, true);
    syncOther();
    EXPECT_EQ(layout.heldModifiers(), option | shift);
    fakeKey(kShiftL, false);
    fakeKey(kAltL, false);
    syncOther();
    EXPECT_EQ(layout.heldModifiers(), 0u);
}

} // namespace
} // namespace orbel
