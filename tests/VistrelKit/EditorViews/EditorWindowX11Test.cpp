/*
 * Runs the editor window against an X server, with a second client supplying the mouse, the
 * keyboard and a competing window. What the server does arrives asynchronously, so each step is
 * followed by a polling wait before the next depends on it. The first test draws, undoes, draws
 * again, copies and saves; the second closes the editor and expects the other client's window to
 * become active. Input may only be sent once the editor is active and its canvas has been fitted.
 */
#include "OrbelCore/AppContext.h"
#include "OrbelCore/MainMenu.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/EditorModel.h"
#include "VistrelKit/Editor/Exporter.h"
#include "VistrelKit/EditorViews/AnnotationTextView.h"
#include "VistrelKit/EditorViews/EditorCanvas.h"
#include "VistrelKit/EditorViews/EditorWindowController.h"
#include "VistrelKit/Settings/AppSettings.h"

#include "Platform/Linux/LinuxWorkspace.h"
#include "Platform/Linux/X11WindowList.h"
#include "tests/support/WaitFor.h"
#include "tests/support/X11SimTest.h"
#include "tests/support/XTestClient.h"

#include <QFile>
#include <QScrollArea>

#include <linux/input-event-codes.h>

namespace orbel::vistrel {
namespace {

// The editor window on the X server under test: the user draws with the real mouse and saves with
// Ctrl+S typed on the keyboard, both through XTest from a second client.
class EditorWindowX11Test : public orbel::test::X11SimTest {
protected:
    void SetUp() override {
        X11SimTest::SetUp();
        // A skip in the base SetUp() does not stop this one. The second client is already
        // constructed by then as a member, so its connection is checked only if the test will run.
        if (IsSkipped())
            return;
        ASSERT_TRUE(other.connected());
    }
    void TearDown() override {
        controller.reset();
        X11SimTest::TearDown();
    }

    test::XTestClient other;
    std::unique_ptr<EditorWindowController> controller;
};

TEST_F(EditorWindowX11Test, AnArrowDrawnWithTheMouseIsUndoneCopiedAndSavedWithCtrl) {
    context().mainMenu().install({});
    QImage image(800, 400, QImage::Format_RGB32);
    image.fill(QColor(235, 235, 235));
    auto item = std::make_shared<CaptureItem>(image, 1, std::nullopt);
    AppSettings& settings = context().model<AppSettings>();
    controller = std::make_unique<EditorWindowController>(context(), item, settings);
    int copies = 0;
    controller->onCopy = [&](CaptureItem&) { ++copies; };
    const QString saved = home() + "/saved.png";
    // A failed export or open simply leaves no file, which the wait after Ctrl+S then reports.
    controller->onSave = [&](CaptureItem& capture) {
        const auto result = Exporter::exportItem(capture, settings.exportOptions(capture.document()));
        QFile file(saved);
        if (result && file.open(QIODevice::WriteOnly))
            file.write(result->data);
    };

    ownWindows->makeKeyAndOrderFront(controller->window());
    const auto windowId = static_cast<xcb_window_t>(controller->window()->winId());
    // Both sides must agree: the server names the window active and Qt has processed that. Keys
    // typed earlier could go elsewhere. The scheduler is drained on each poll so that its queued
    // work keeps running.
    ASSERT_TRUE(test::waitFor([&] {
        sim.scheduler->drain();
        return x11->activeWindow() == windowId && controller->window()->isActiveWindow();
    }));
    EditorCanvas& canvas = *controller->model().canvas();
    // XTest works in screen coordinates, so the canvas position is mapped to global. The
    // magnification is read at the time of the call, so calls belong after the initial fit.
    auto global = [&](QPointF p) {
        return canvas.mapToGlobal(((p + canvas.layout().offset()) * canvas.magnification()).toPoint());
    };
    ASSERT_TRUE(test::waitFor([&] {
        sim.scheduler->drain();
        return canvas.isVisible() && canvas.didInitialFit();
    }));

    other.drag(global({150, 200}), global({650, 200}));
    ASSERT_TRUE(test::waitFor([&] { return item->document().annotations.size() == 1; }));

    // X keycodes are the evdev codes plus 8: KEY_Z is 44, so 52 is sent. They name physical keys,
    // so the server's layout must have Z, C and S in their US places. Ctrl is released afterwards,
    // or it would modify the next drag.
    const auto withCtrl = [&](xcb_keycode_t key) {
        other.key(KEY_LEFTCTRL + 8, true);
        other.typeKey(key);
        other.key(KEY_LEFTCTRL + 8, false);
    };
    withCtrl(KEY_Z + 8);
    ASSERT_TRUE(test::waitFor([&] { return item->document().annotations.isEmpty(); }))
        << "Ctrl+Z undid nothing";
    // Draws the arrow again, since the undo left nothing to copy or save.
    other.drag(global({150, 200}), global({650, 200}));
    ASSERT_TRUE(test::waitFor([&] { return item->document().annotations.size() == 1; }));
    withCtrl(KEY_C + 8);
    ASSERT_TRUE(test::waitFor([&] { return copies == 1; })) << "Ctrl+C copied nothing";
    withCtrl(KEY_S + 8);
    ASSERT_TRUE(test::waitFor([&] { return QFile::exists(saved); })) << "Ctrl+S saved nothing";
    // The shaft runs from x = 150 to 650 at y = 200, so its middle is (400, 200). The green limit
    // separates it from the grey 235 background.
    const QColor shaft = QImage(saved).pixelColor(400, 200);
    EXPECT_GT(shaft.red(), 200);
    EXPECT_LT(shaft.green(), 120);
}

TEST_F(EditorWindowX11Test, ClosingTheEditorBringsBackTheApplicationItCameFrom) {
    // Replaces the Workspace service with the real Linux one before the controller exists, so
    // returning to an application acts on the X server.
    platform::Services::set<platform::Workspace>(std::make_shared<platform::linuxbackend::LinuxWorkspace>(
        platform::linuxbackend::LinuxWorkspace::Options{}));
    // Another program's window, the one the user was working in.
    constexpr std::uint32_t kOtherPid = 4242;
    xcb_connection_t* connection = other.connection();
    const xcb_window_t notes = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, notes, other.root(), 50, 50, 300, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, other.screen()->root_visual, 0, nullptr);
    // The window carries the same process id that returnTo gets below, which ties the two
    // together. The property holds one 32-bit value, hence the type of kOtherPid.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, notes, x11->ewmh()->_NET_WM_PID, XCB_ATOM_CARDINAL,
                        32, 1, &kOtherPid);
    xcb_map_window(connection, notes);
    xcb_flush(connection);
    // Waits until the other window is listed as a shown client, so it exists as a candidate before
    // the editor opens.
    ASSERT_TRUE(test::waitFor([&] {
        for (const auto& window : platform::linuxbackend::clientWindowsFrontToBack(*x11)) {
            if (window.id == notes && window.shown)
                return true;
        }
        return false;
    }));

    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    controller = std::make_unique<EditorWindowController>(
        context(), std::make_shared<CaptureItem>(image, 1, std::nullopt), context().model<AppSettings>());
    controller->returnTo = platform::RunningApplication{QString(), kOtherPid, "Notas"};
    ownWindows->makeKeyAndOrderFront(controller->window());
    const auto editor = static_cast<xcb_window_t>(controller->window()->winId());
    // Without this wait the final check could pass merely because the other window had never lost
    // its active state.
    ASSERT_TRUE(test::waitFor([&] { return x11->activeWindow() == editor; }));

    controller->window()->close();
    EXPECT_TRUE(test::waitFor([&] { return x11->activeWindow() == notes; }));
    xcb_destroy_window(connection, notes);
    // xcb buffers requests, so the destroy is sent only when flushed.
    xcb_flush(connection);
}

} // namespace
} // namespace orbel::vistrel
