/*
 * Runs a ShortcutRecorder in a real window against a live X server: a second client sends key and
 * button events, the server delivers them to the window, and the Qt input backend passes them to
 * the recorder, which stores a shortcut. Input arrives some time after it is sent, so the tests
 * wait for recording to end before they look at the result.
 */
#include "Platform/Linux/QtInputMonitors.h"
#include "Platform/Linux/XkbKeyboardLayout.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "VistrelKit/Settings/ShortcutCenter.h"
#include "VistrelKit/SettingsPages/ShortcutRecorder.h"
#include "tests/VistrelKit/Settings/ShortcutValues.h"
#include "tests/support/WaitFor.h"
#include "tests/support/X11SimTest.h"
#include "tests/support/XTestClient.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QVBoxLayout>

#include <linux/input-event-codes.h>

namespace orbel::vistrel {
namespace {

using platform::ModifierFlag::control;
using platform::ModifierFlag::shift;
using values::key;
using values::mouse;

// A recorder in a real window on the test's X server, fed by XTest from a second client.
class ShortcutRecorderX11Test : public test::X11SimTest {
protected:
    void SetUp() override {
        X11SimTest::SetUp();
        // The base set-up can skip the test, but that returns only from its own function, so this
        // one has to leave as well before it opens a window.
        if (IsSkipped())
            return;
        auto layout = std::make_shared<platform::linuxbackend::XkbKeyboardLayout>(sim.log);
        platform::Services::set<platform::InputMonitors>(
            std::make_shared<platform::linuxbackend::QtInputMonitors>(layout));
        settings = std::make_unique<AppSettings>(context());
        window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        recorder = new ShortcutRecorder(CaptureAction::record, *settings, context().model<ShortcutCenter>());
        column->addWidget(recorder);
        window->resize(320, 120);
        window->show();
        window->activateWindow();
        // Activation is up to the window system and comes later; keys sent before the window is
        // active could go to another one.
        ASSERT_TRUE(test::waitFor([&] { return window->isActiveWindow(); }));
        ASSERT_TRUE(other.connected());
    }

    void TearDown() override {
        // The recorder lives in the window and refers to the settings, so the window goes first.
        // After a skip both pointers are null and resetting them does nothing.
        window.reset();
        settings.reset();
        X11SimTest::TearDown();
    }

    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<QWidget> window;
    ShortcutRecorder* recorder = nullptr;
    test::XTestClient other;
};

TEST_F(ShortcutRecorderX11Test, ARealKeyPressIsRecorded) {
    recorder->mainButton()->click();
    // X key codes are the kernel's event codes plus 8: KEY_9 is 10, so 18 goes to the server, and
    // the recorder ends up with key 25.
    constexpr std::uint8_t kControl = KEY_LEFTCTRL + 8;
    constexpr std::uint8_t kShift = KEY_LEFTSHIFT + 8;
    constexpr std::uint8_t kDigit9 = KEY_9 + 8;
    other.key(kControl, true);
    other.key(kShift, true);
    other.typeKey(kDigit9);
    other.key(kShift, false);
    other.key(kControl, false);
    ASSERT_TRUE(test::waitFor([&] { return !recorder->isRecording(); }));
    // The server is shared with the suites after this one: no key may stay held.
    EXPECT_TRUE(test::waitFor([] { return QGuiApplication::queryKeyboardModifiers() == Qt::NoModifier; }));
    EXPECT_EQ(recorder->current(), key(25, control | shift));
    EXPECT_EQ(recorder->mainButton()->text(), "Ctrl+Shift+9");
}

TEST_F(ShortcutRecorderX11Test, ARealExtraButtonClickedOnTheWindowIsRecorded) {
    recorder->mainButton()->click();
    // The pointer is placed on the screen as a whole, so the window's centre is turned into a
    // global position.
    const QPoint inside = window->mapToGlobal(window->rect().center());
    other.pointerTo(inside);
    // X button 8 is the back button, the product's button 3.
    other.click(8);
    ASSERT_TRUE(test::waitFor([&] { return !recorder->isRecording(); }));
    EXPECT_EQ(recorder->current(), mouse(3, 0));
    EXPECT_EQ(recorder->mainButton()->text(), "Botão 4 do mouse");
}

} // namespace
} // namespace orbel::vistrel
