/*
 * Takes one capture through the editor on a real X server, from opening it on the varal to the
 * file on disk. The window and the input events are real, while the tool's scheduler is simulated,
 * so waiting for the window means draining that scheduler again and again. Each step waits for the
 * effect of the one before it, because input sent too early would reach the wrong window or the
 * wrong spot.
 */
#include "OrbelCore/AppContext.h"
#include "OrbelCore/MainMenu.h"
#include "VistrelKit/Capture/VistrelTool.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/EditorModel.h"
#include "VistrelKit/EditorViews/AnnotationTextView.h"
#include "VistrelKit/EditorViews/EditorCanvas.h"
#include "VistrelKit/EditorViews/EditorWindowController.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "VistrelKit/Shelves/VaralController.h"
#include "VistrelKit/Shelves/VaralStore.h"

#include "tests/support/WaitFor.h"
#include "tests/support/X11SimTest.h"
#include "tests/support/XTestClient.h"

#include <QDir>
#include <QImage>
#include <QScrollArea>

#include <linux/input-event-codes.h>

namespace orbel::vistrel {
namespace {

// The screenshot tool on the X server under test: a capture on the varal opens in the editor
// window, the user draws in it with the real mouse and saves it with Ctrl+S, both typed through
// XTest by a second client.
class VistrelToolEditorX11Test : public orbel::test::X11SimTest {
protected:
    void SetUp() override {
        X11SimTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself before it needs the second client.
        if (IsSkipped())
            return;
        ASSERT_TRUE(other.connected());
    }
    void TearDown() override {
        tool.reset();
        X11SimTest::TearDown();
    }

    test::XTestClient other;
    std::unique_ptr<VistrelTool> tool;
};

TEST_F(VistrelToolEditorX11Test, ACaptureFromTheVaralIsEditedAndSavedWithControlS) {
    context().mainMenu().install({});
    AppSettings& settings = context().model<AppSettings>();
    settings.set(setting::saveFolderPath, QStringLiteral("~/Salvas"));
    tool = std::make_unique<VistrelTool>(context());
    tool->start();
    QImage image(800, 400, QImage::Format_RGB32);
    image.fill(QColor(235, 235, 235));
    // The pixel scale is 1, so a point in the capture is the same pixel in the saved file.
    auto item = std::make_shared<CaptureItem>(image, 1, QStringLiteral("Terminal"));
    tool->varalStrip()->store().add(item);

    tool->varalStrip()->actions().onOpenEditor(item);
    EditorWindowController* controller = tool->editor(item->id());
    ASSERT_NE(controller, nullptr);
    const auto windowId = static_cast<xcb_window_t>(controller->window()->winId());
    ASSERT_TRUE(test::waitFor([&] {
        sim.scheduler->drain();
        return x11->activeWindow() == windowId && controller->window()->isActiveWindow();
    })) << "the editor did not come forward";
    EditorCanvas& canvas = *controller->model().canvas();
    // The fit sets the magnification; points mapped before it would be off once it had happened.
    ASSERT_TRUE(test::waitFor([&] {
        sim.scheduler->drain();
        return canvas.isVisible() && canvas.didInitialFit();
    }));
    // Turns a point of the capture into a screen position. With an offset of (10, 10) and a
    // magnification of 0.5, (150, 200) would become (80, 105) in the canvas.
    auto global = [&](QPointF p) {
        return canvas.mapToGlobal(((p + canvas.layout().offset()) * canvas.magnification()).toPoint());
    };

    other.drag(global({150, 200}), global({650, 200}));
    ASSERT_TRUE(test::waitFor([&] { return item->document().annotations.size() == 1; }));

    // X key codes are the kernel's codes plus 8, so left Ctrl is 29 + 8 = 37. It is held while S
    // is typed and then released, so that it does not stay down on the server.
    other.key(KEY_LEFTCTRL + 8, true);
    other.typeKey(KEY_S + 8);
    other.key(KEY_LEFTCTRL + 8, false);
    const QString folder = home() + "/Salvas";
    ASSERT_TRUE(test::waitFor([&] { return !QDir(folder).entryList(QDir::Files).isEmpty(); }))
        << "Ctrl+S saved nothing";
    const QStringList saved = QDir(folder).entryList(QDir::Files);
    EXPECT_EQ(saved, QStringList{item->fileName(ImageFormat::png)});
    // (400, 200) is the middle of the drag from x = 150 to x = 650. The background is 235 in each
    // channel, so it is the low green that proves the stroke was drawn.
    const QColor shaft = QImage(QDir(folder).filePath(saved.first())).pixelColor(400, 200);
    EXPECT_GT(shaft.red(), 200);
    EXPECT_LT(shaft.green(), 120);
}

} // namespace
} // namespace orbel::vistrel
