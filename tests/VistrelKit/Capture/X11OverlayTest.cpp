/*
 * Runs the capture overlay from freeze to outcome on a real X server. Each test freezes the
 * screen, hands the frozen displays to an OverlaySession, and waits until the second client can no
 * longer grab the keyboard, which shows that the overlay holds it. Only then does that client send
 * drags and keys through XTest. The session reports through a callback that appends to the
 * fixture's outcomes, and the tests poll that list, then check that the keyboard can be grabbed
 * again.
 */
#include "OrbelCore/ScreenWindows.h"
#include "VistrelKit/Capture/FrozenDisplay.h"
#include "VistrelKit/Capture/InlineEditing.h"
#include "VistrelKit/Capture/OverlaySession.h"
#include "VistrelKit/Capture/OverlayWindowPool.h"
#include "VistrelKit/Capture/WindowLocator.h"

#include "Platform/Linux/LinuxScreenCapture.h"
#include "Platform/Linux/X11Permissions.h"
#include "Platform/Linux/XkbKeyboardLayout.h"
#include "VistrelKit/Capture/OverlayView.h"
#include "VistrelKit/Capture/OverlayWindow.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/EditorViews/InlineCopyButton.h"
#include "VistrelKit/EditorViews/InlineToolbar.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "tests/support/RootScreenshot.h"
#include "tests/support/X11SimTest.h"
#include "tests/support/XTestClient.h"

#include <QProcess>
#include <QStandardPaths>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>

namespace orbel::vistrel {
namespace {

// The overlay on the test's X server over a real freeze, driven by XTest from a second client,
// which also checks the grabs from outside.
class X11OverlayTest : public test::X11SimTest {
protected:
    void SetUp() override {
        X11SimTest::SetUp();
        if (IsSkipped())
            return;
        // The second client has its own connection to the server. Grabs conflict between clients,
        // so only a separate one can see from outside whether the overlay holds the keyboard.
        ASSERT_TRUE(other.connected());

        platform::Services::set<platform::Permissions>(
            std::make_shared<platform::linuxbackend::X11Permissions>());
        platform::Services::set<platform::KeyboardLayout>(
            std::make_shared<platform::linuxbackend::XkbKeyboardLayout>(sim.log));
        capture = std::make_shared<platform::linuxbackend::LinuxScreenCapture>(
            screens, ownWindows, sim.log, platform::linuxbackend::LinuxScreenCapture::Options{});
        platform::Services::set<platform::ScreenCapture>(capture);
        settings = std::make_unique<AppSettings>(context());
        // The default for these tests: a finished selection ends the session with a Region
        // outcome. Tests of editing in place switch this to toolbar before they build their
        // session.
        settings->set(setting::afterSelection, AfterSelection::editor);

        m_window.start(ACCESSIBLE_TEST_WINDOW, {});
        ASSERT_TRUE(m_window.waitForStarted(5000));
        // The first whole line the child prints is taken as its sign that it is ready, so no test
        // freezes the screen before that.
        ASSERT_TRUE(test::waitFor([&] { return m_window.canReadLine(); }, 10000));
    }
    // Runs after a skipped or failed SetUp too, so the pointers may still be null and the process
    // not started. The session goes first because it was built on the settings and the pool. The
    // child ends before the base class tears its part down.
    void TearDown() override {
        session.reset();
        settings.reset();
        if (m_window.state() != QProcess::NotRunning) {
            m_window.kill();
            // Waits for the killed process to be gone, so that QProcess is not destroyed while its
            // child still runs.
            m_window.waitForFinished(5000);
        }
        X11SimTest::TearDown();
    }

    QImage screenshot(const QString& name) { return test::rootScreenshot(home(), name); }

    std::shared_ptr<platform::linuxbackend::LinuxScreenCapture> capture;
    std::unique_ptr<AppSettings> settings;
    ScreenWindows screenWindows;
    // Built on screenWindows, so it must stay declared after it: members are constructed in the
    // order of declaration.
    OverlayWindowPool pool{screenWindows};
    std::unique_ptr<OverlaySession> session;
    // Written by the session's callback. It is declared after session and would be destroyed
    // before it, which the explicit reset in TearDown prevents.
    std::vector<OverlayOutcome> outcomes;
    test::XTestClient other;
    QProcess m_window;
};

TEST_F(X11OverlayTest, AnXTestDragSelectsTheAreaOfTheFrozenScreenAndReleasesTheGrabs) {
    const auto frozen = capture->freeze({});
    ASSERT_TRUE(frozen) << frozen.message.toStdString();
    OverlaySession::Setup setup{CaptureMode::area, frozenDisplays(*frozen),
                                windowlocator::capturable(frozen->windows)};
    session =
        std::make_unique<OverlaySession>(std::move(setup), pool, *settings, context().toast(),
                                         [this](OverlayOutcome outcome) { outcomes.push_back(outcome); });
    // The pointer is placed before the session starts, so the overlay opens with it already at a
    // known spot.
    other.pointerTo(300, 250);
    session->start();
    // Input sent before the grab is in place could go to the window below instead of the overlay,
    // so the drag waits for this.
    ASSERT_TRUE(test::waitFor([&] { return !other.canGrabKeyboard(); })) << "the overlay holds the keyboard";

    other.drag({250, 200}, {450, 350});
    ASSERT_TRUE(test::waitFor([&] { return !outcomes.empty(); })) << "no outcome from the drag";
    const auto* region = std::get_if<outcome::Region>(&outcomes.front());
    ASSERT_NE(region, nullptr);
    // Corner to corner: 450 - 250 is 200 wide and 350 - 200 is 150 high.
    EXPECT_EQ(region->rect, QRectF(250, 200, 200, 150));
    // The test window (its client area starts at 200, 150) lies under the selection: its light
    // background, not the black root, is what the frozen image holds there.
    const QColor inside = region->display.image.pixelColor(300, 300);
    EXPECT_GT(inside.lightness(), 150) << inside.name().toStdString();

    EXPECT_TRUE(test::waitFor([&] { return other.canGrabKeyboard(); })) << "keyboard grab not released";
    for (const auto& window : ownWindows->windows())
        EXPECT_FALSE(window.visible && window.widget && window.widget->objectName() == "screenWindow");
    // The overlay window is hidden, not destroyed: the pool still keeps the one it made for the
    // single screen.
    EXPECT_EQ(pool.size(), 1u);
}

TEST_F(X11OverlayTest, EscapeCancelsFromTheKeyboard) {
    const auto frozen = capture->freeze({});
    ASSERT_TRUE(frozen);
    session = std::make_unique<OverlaySession>(
        OverlaySession::Setup{CaptureMode::area, frozenDisplays(*frozen), {}}, pool, *settings,
        context().toast(), [this](OverlayOutcome outcome) { outcomes.push_back(outcome); });
    session->start();
    ASSERT_TRUE(test::waitFor([&] { return !other.canGrabKeyboard(); }));
    // XTest sends keycodes, not characters. With the usual evdev numbering an X keycode is the
    // kernel's key number plus 8, so Escape, key 1, is 9.
    const xcb_keycode_t escape = 9;
    other.typeKey(escape);
    ASSERT_TRUE(test::waitFor([&] { return !outcomes.empty(); }));
    EXPECT_TRUE(std::holds_alternative<outcome::Cancelled>(outcomes.front()));
    EXPECT_TRUE(test::waitFor([&] { return other.canGrabKeyboard(); }));
}

TEST_F(X11OverlayTest, EscapeCancelsEvenWhileOurSettingsWindowIsTheActiveWindow) {
    QWidget settingsWindow;
    settingsWindow.setWindowTitle("Ajustes");
    settingsWindow.resize(400, 300);
    ownWindows->makeKeyAndOrderFront(&settingsWindow);
    // The session may start only once the X server names the settings window as active; otherwise
    // this would repeat the plain Escape test.
    ASSERT_TRUE(test::waitFor([&] { return x11->activeWindow() == xcb_window_t(settingsWindow.winId()); }));

    const auto frozen = capture->freeze({});
    ASSERT_TRUE(frozen);
    session = std::make_unique<OverlaySession>(
        OverlaySession::Setup{CaptureMode::area, frozenDisplays(*frozen), {}}, pool, *settings,
        context().toast(), [this](OverlayOutcome outcome) { outcomes.push_back(outcome); });
    session->start();
    ASSERT_TRUE(test::waitFor([&] { return !other.canGrabKeyboard(); }));
    other.typeKey(9);
    ASSERT_TRUE(test::waitFor([&] { return !outcomes.empty(); }));
    EXPECT_TRUE(std::holds_alternative<outcome::Cancelled>(outcomes.front()));
    EXPECT_TRUE(test::waitFor([&] { return other.canGrabKeyboard(); }));
}

TEST_F(X11OverlayTest, ASelectionIsAnnotatedInPlaceAndItsCopyButtonDeliversIt) {
    if (QStandardPaths::findExecutable("import").isEmpty())
        GTEST_SKIP() << "needs import (imagemagick)";
    // Replaces the fixture's editor choice, so the selection stays open for drawing instead of
    // ending the session.
    settings->set(setting::afterSelection, AfterSelection::toolbar);
    const auto frozen = capture->freeze({});
    ASSERT_TRUE(frozen);
    session = std::make_unique<OverlaySession>(
        OverlaySession::Setup{CaptureMode::area, frozenDisplays(*frozen), {}}, pool, *settings,
        context().toast(), [this](OverlayOutcome outcome) { outcomes.push_back(outcome); });
    other.pointerTo(300, 250);
    session->start();
    ASSERT_TRUE(test::waitFor([&] { return !other.canGrabKeyboard(); }));

    other.drag({250, 200}, {650, 450});
    // The view belongs to the session's overlay, so this reference is good only while the session
    // lives.
    OverlayView& view = session->overlays().front()->view();
    ASSERT_TRUE(test::waitFor([&] { return view.editing() != nullptr; })) << "no editor opened";
    // Opening the editor in place must not report anything yet; the outcome comes with the copy
    // button.
    EXPECT_TRUE(outcomes.empty());
    const xcb_keycode_t r = 27;
    // Picks the rectangle tool. Without it the next drag would not be sure to draw the outline
    // checked below.
    other.typeKey(r);
    other.drag({300, 250}, {500, 400});
    ASSERT_TRUE(test::waitFor([&] { return view.editing()->hasAnnotations(); })) << "nothing drawn";

    const QImage shot = screenshot("overlay-inline-toolbar");
    ASSERT_FALSE(shot.isNull());
    // The rectangle's red outline on the canvas, the dark toolbar below the selection, and the
    // frozen screen dimmed outside it.
    const QColor outline = shot.pixelColor(303, 320);
    EXPECT_GT(outline.red(), 150) << outline.name().toStdString();
    EXPECT_LT(outline.green(), 120) << outline.name().toStdString();
    const QRect bar = view.editing()->toolbar()->geometry();
    // The selection ends at y 450 and the toolbar starts 10 below it.
    EXPECT_EQ(bar.top(), 460);
    // A bar 500 wide ends at 650 with the selection and starts at 150. One 700 wide would start at
    // -50, so it is held at x 8 and ends at 708.
    EXPECT_EQ(bar.x() + bar.width(), std::max(650, 8 + bar.width())) << "right edges aligned, or 8 in";
    EXPECT_LT(shot.pixelColor(bar.x() + 4, bar.center().y()).lightness(), 90);
    // (230, 300) is 20 to the left of the selection but still over the light test window, so
    // dimming shows there; on the black root it could not.
    EXPECT_LT(shot.pixelColor(230, 300).lightness(),
              frozen->displays.front().image.pixelColor(230, 300).lightness());

    auto* copy = view.editing()->toolbar()->findChild<InlineCopyButton*>();
    ASSERT_NE(copy, nullptr);
    // The view's coordinates serve as root coordinates for XTest, which holds because the overlay
    // covers the screen from its origin.
    const QPoint centre = copy->mapTo(&view, copy->rect().center());
    other.pointerTo(centre);
    other.click();
    ASSERT_TRUE(test::waitFor([&] { return !outcomes.empty(); }));
    const auto* prepared = std::get_if<outcome::Prepared>(&outcomes.front());
    ASSERT_NE(prepared, nullptr);
    EXPECT_EQ(prepared->action, InlineAction::copy);
    EXPECT_EQ(prepared->item->document().annotations.size(), 1);
    // The image is the selection, 650 - 250 by 450 - 200, not the whole frozen screen.
    EXPECT_EQ(prepared->item->image().size(), QSize(400, 250));
    EXPECT_TRUE(test::waitFor([&] { return other.canGrabKeyboard(); })) << "keyboard grab not released";
}

// The same keys as in the editor window: Ctrl+Z undoes on the selection, Ctrl+C and Ctrl+S
// finish it, and Super with those letters does nothing.
TEST_F(X11OverlayTest, InPlaceEditingTakesCtrlForItsCommands) {
    settings->set(setting::afterSelection, AfterSelection::toolbar);
    // Keycodes in evdev numbering, each the kernel's key number plus 8: R is key 19, hence 27.
    const xcb_keycode_t ctrl = 37, super = 133, r = 27, z = 52, c = 54, s = 39;
    const std::pair<xcb_keycode_t, InlineAction> finishing[] = {{c, InlineAction::copy},
                                                                {s, InlineAction::save}};
    for (const auto& [letter, action] : finishing) {
        // The cast is needed because xcb_keycode_t is an 8-bit type, which would be printed as a
        // character.
        SCOPED_TRACE(int(letter));
        outcomes.clear();
        const auto frozen = capture->freeze({});
        ASSERT_TRUE(frozen);
        session = std::make_unique<OverlaySession>(
            OverlaySession::Setup{CaptureMode::area, frozenDisplays(*frozen), {}}, pool, *settings,
            context().toast(), [this](OverlayOutcome outcome) { outcomes.push_back(outcome); });
        other.pointerTo(300, 250);
        session->start();
        ASSERT_TRUE(test::waitFor([&] { return !other.canGrabKeyboard(); }));
        other.drag({250, 200}, {650, 450});
        OverlayView& view = session->overlays().front()->view();
        ASSERT_TRUE(test::waitFor([&] { return view.editing() != nullptr; })) << "no editor opened";
        other.typeKey(r);
        other.drag({300, 250}, {500, 400});
        ASSERT_TRUE(test::waitFor([&] { return view.editing()->hasAnnotations(); })) << "nothing drawn";

        // Holds the modifier down around the whole key stroke and lets it go afterwards, so it
        // cannot leak into the next drag or key.
        const auto chord = [&](xcb_keycode_t modifier, xcb_keycode_t key) {
            other.key(modifier, true);
            other.typeKey(key);
            other.key(modifier, false);
        };
        // The Super chords go first. Input arrives in order, so once the effect of Ctrl+Z is seen
        // they have been handled too, and the empty outcomes below really speak for Super with the
        // finishing letter.
        chord(super, z);
        chord(super, letter);
        chord(ctrl, z);
        ASSERT_TRUE(test::waitFor([&] { return !view.editing()->hasAnnotations(); }))
            << "Ctrl+Z undid nothing";
        EXPECT_TRUE(outcomes.empty()) << "Super is no in-app command";
        // Draws again without pressing R: the rectangle tool stays chosen after the undo. The
        // single annotation counted at the end is this one.
        other.drag({300, 250}, {500, 400});
        ASSERT_TRUE(test::waitFor([&] { return view.editing()->hasAnnotations(); }));
        chord(ctrl, letter);
        ASSERT_TRUE(test::waitFor([&] { return !outcomes.empty(); }));
        const auto* prepared = std::get_if<outcome::Prepared>(&outcomes.front());
        ASSERT_NE(prepared, nullptr);
        EXPECT_EQ(prepared->action, action);
        EXPECT_EQ(prepared->item->document().annotations.size(), 1);
        EXPECT_TRUE(test::waitFor([&] { return other.canGrabKeyboard(); })) << "keyboard grab not released";
        // Ends this session before the next round. Assigning over it would build the new session
        // while the old one still lived on the same pool.
        session.reset();
    }
}

} // namespace
} // namespace orbel::vistrel
