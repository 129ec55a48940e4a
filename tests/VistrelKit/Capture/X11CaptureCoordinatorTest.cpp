/*
 * Runs whole captures against a real X server: the coordinator opens an overlay session, a second
 * X client moves, clicks or drags the pointer, and the result is read back from the clipboard by
 * another process. The fixture installs the Linux services first and then builds settings, store
 * and coordinator on top of them. Each test waits until the second client can no longer grab the
 * keyboard before it sends input, and then until the session or the work has ended before it looks
 * at the clipboard. Area, window, element and text captures take this path.
 */
#include "VistrelKit/Capture/CaptureCoordinator.h"

#include "VistrelKit/Capture/WindowLocator.h"

#include "Platform/Linux/AtspiAccessibilityTree.h"
#include "Platform/Linux/LinuxPasteboard.h"
#include "Platform/Linux/LinuxRecognition.h"
#include "Platform/Linux/LinuxScheduler.h"
#include "Platform/Linux/LinuxScreenCapture.h"
#include "Platform/Linux/TesseractTextReader.h"
#include "Platform/Linux/X11Permissions.h"
#include "VistrelKit/Capture/OverlaySession.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "VistrelKit/Shelves/VaralStore.h"
#include "tests/support/AccessibleWindowOnPrivateBus.h"
#include "tests/support/RootScreenshot.h"
#include "tests/support/WaitFor.h"
#include "tests/support/X11PictureWindow.h"
#include "tests/support/X11SimTest.h"
#include "tests/support/XTestClient.h"

#include <QFont>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

namespace orbel::vistrel {
namespace {

using test::X11PictureWindow;

constexpr QRgb kWindowColour = qRgb(0x20, 0xc0, 0x60);

QImage filled(QSize size, QRgb colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A capture on the test's X server from the request to the clipboard: a real freeze, the
// overlay driven by XTest from a second client, which also checks the grabs, over windows of
// other clients; the clipboard is read back with xclip.
class X11CaptureCoordinatorTest : public test::X11SimTest {
protected:
    void SetUp() override {
        X11SimTest::SetUp();
        // GTEST_SKIP in the base only returns from the base's own SetUp, so this one has to stop
        // by itself.
        if (IsSkipped())
            return;
        ASSERT_TRUE(other.connected());

        // One scheduler serves the service slot, the pasteboard and, in the text test, the
        // recognition.
        scheduler = std::make_shared<platform::linuxbackend::LinuxScheduler>();
        platform::Services::set<platform::Scheduler>(scheduler);
        platform::Services::set<platform::Pasteboard>(
            std::make_shared<platform::linuxbackend::LinuxPasteboard>(scheduler, sim.log));
        platform::Services::set<platform::Permissions>(
            std::make_shared<platform::linuxbackend::X11Permissions>());
        platform::Services::set<platform::ScreenCapture>(
            std::make_shared<platform::linuxbackend::LinuxScreenCapture>(
                screens, ownWindows, sim.log, platform::linuxbackend::LinuxScreenCapture::Options{}));
        settings = std::make_unique<AppSettings>(context());
        // The selection is delivered as soon as it is made, so the end of the session means that
        // the capture is done. The tests rely on this.
        settings->set(setting::afterSelection, AfterSelection::immediate);
        // Inside the test's home, so nothing is written to the user's own folders.
        settings->set(setting::saveFolderPath, home() + "/Capturas");
        settings->set(setting::detectSensitive, false);
        store = std::make_unique<VaralStore>(*settings);
        coordinator = std::make_unique<CaptureCoordinator>(context(), *settings, *store);
    }
    void TearDown() override {
        // Reverse order of construction: the coordinator was given the store and the settings, the
        // store was given the settings.
        coordinator.reset();
        store.reset();
        settings.reset();
        X11SimTest::TearDown();
    }

    // Runs a command while our event loop goes on serving the clipboard; its output.
    QByteArray run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        // QProcess::waitForFinished would block this thread, and xclip would wait for clipboard
        // data that only this process can hand over. A program that cannot be started is also
        // NotRunning and gives empty output; one still running after 10 seconds fails the test and
        // is killed with the QProcess.
        const bool done = test::waitFor([&] { return process.state() == QProcess::NotRunning; }, 10000);
        EXPECT_TRUE(done) << program.toStdString() << " did not end";
        return process.readAllStandardOutput();
    }
    QImage clipboardImage() {
        // Without a PNG on the clipboard the image is null, which callers check before they
        // compare pixels.
        return QImage::fromData(run("xclip", {"-selection", "clipboard", "-t", "image/png", "-o"}), "PNG");
    }
    // A click where the pointer is, once the overlay holds the keyboard; true once it has
    // delivered.
    bool captureWithAClick(CaptureAction action) {
        coordinator->start(action);
        // A click sent before the overlay has the keyboard could land on the window below. With no
        // session there is nothing to wait for, so that fails at once.
        if (!coordinator->session() || !test::waitFor([&] { return !other.canGrabKeyboard(); }))
            return false;
        other.click();
        return test::waitFor([&] { return coordinator->session() == nullptr; });
    }

    std::shared_ptr<platform::linuxbackend::LinuxScheduler> scheduler;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<VaralStore> store;
    std::unique_ptr<CaptureCoordinator> coordinator;
    test::XTestClient other;
};

TEST_F(X11CaptureCoordinatorTest, AnAreaDraggedWithXTestEndsOnTheClipboardAsThatWindowsPixels) {
    // The window covers x 300 to 620 and y 200 to 440. The drag from (340, 230) to (540, 380)
    // stays well inside, so each pixel copied should have its colour. Unmanaged, it is neither
    // moved nor decorated by a window manager.
    const X11PictureWindow window(filled({320, 240}, kWindowColour), {300, 200},
                                  X11PictureWindow::Managed::no);
    other.pointerTo(350, 250);
    coordinator->start(CaptureAction::area);
    ASSERT_NE(coordinator->session(), nullptr);
    ASSERT_TRUE(test::waitFor([&] { return !other.canGrabKeyboard(); })) << "the overlay holds the keyboard";

    other.drag({340, 230}, {540, 380});
    ASSERT_TRUE(test::waitFor([&] { return coordinator->session() == nullptr; }))
        << "the drag delivered nothing";

    ASSERT_EQ(store->items().size(), 1);
    const QImage copied = clipboardImage();
    ASSERT_FALSE(copied.isNull()) << "no PNG on the clipboard";
    const double scale = store->items().front()->pixelScale();
    // The drag measures 200 × 150 points; at a scale of 2 the copy would be 400 × 300 pixels.
    EXPECT_EQ(copied.size(), (QSizeF(200, 150) * scale).toSize());
    // The outermost pixels are where a selection outline would show if the overlay got into the
    // picture. The mask leaves alpha out of the comparison.
    for (const QPoint corner : {QPoint(0, 0), QPoint(copied.width() - 1, copied.height() - 1)})
        EXPECT_EQ(copied.pixel(corner) & 0xffffff, kWindowColour & 0xffffff)
            << corner.x() << "," << corner.y();

    EXPECT_TRUE(test::waitFor([&] { return other.canGrabKeyboard(); })) << "keyboard grab not released";
    // The overlay's windows may live on after a capture, but none may stay visible.
    for (const auto& window : ownWindows->windows())
        EXPECT_FALSE(window.visible && window.widget && window.widget->objectName() == "screenWindow");
}

TEST_F(X11CaptureCoordinatorTest, WindowModeDeliversTheWindowUnderThePointerWithItsFrame) {
    constexpr QRgb kLeftColour = qRgb(0xd0, 0x30, 0x30);
    constexpr QRgb kRightColour = qRgb(0x30, 0x40, 0xd0);
    const X11PictureWindow left(filled({300, 200}, kLeftColour), {100, 150}, X11PictureWindow::Managed::yes,
                                "Esquerda");
    const X11PictureWindow right(filled({300, 200}, kRightColour), {600, 150}, X11PictureWindow::Managed::yes,
                                 "Direita");
    // Both windows must be listed and have known frame extents: the loop below dereferences those
    // extents without another check.
    ASSERT_TRUE(test::waitFor([&] {
        int listed = 0;
        for (const WindowInfo& window : windowlocator::onScreenWindows())
            listed += window.id == left.id() || window.id == right.id();
        return listed == 2 && left.frameExtents() && right.frameExtents();
    })) << "the window manager did not take both windows";

    struct Case {
        const X11PictureWindow* window;
        QRgb colour;
        bool shadow;
    };
    for (const Case& c : {Case{&left, kLeftColour, false}, Case{&right, kRightColour, true}}) {
        SCOPED_TRACE(c.shadow ? "right, with its shadow" : "left, without a shadow");
        settings->set(setting::windowShadow, c.shadow);
        // Asked from the window, as a window manager is free to place it elsewhere than requested.
        const QRect client = c.window->clientArea();
        const QMargins decorations = *c.window->frameExtents();
        other.pointerTo(client.center());
        ASSERT_TRUE(captureWithAClick(CaptureAction::window)) << "the click delivered nothing";

        const QImage copied = clipboardImage();
        ASSERT_FALSE(copied.isNull()) << "no PNG on the clipboard";
        // The shadow's margins around the window: sides, above and the deeper one below.
        const QMargins shadow = c.shadow ? QMargins(36, 24, 36, 52) : QMargins();
        // For a 300 × 200 client without decorations the shadow alone makes 372 × 276: 36 + 36
        // wider and 24 + 52 higher.
        EXPECT_EQ(copied.size(), client.marginsAdded(decorations).marginsAdded(shadow).size());
        // The client starts after the shadow and then the decorations, on the left and at the top
        // alike.
        const QRect clientInCopy(QPoint(shadow.left() + decorations.left(), shadow.top() + decorations.top()),
                                 client.size());
        // Alpha is compared as well: the window itself has to be fully opaque, with or without a
        // shadow around it.
        for (const QPoint point : {clientInCopy.topLeft(), clientInCopy.center(), clientInCopy.bottomRight()})
            EXPECT_EQ(copied.pixel(point), c.colour | 0xff000000u) << point.x() << "," << point.y();
        // A window manager that draws nothing above the client leaves no title bar to check.
        if (decorations.top() > 0) {
            const QColor titleBar =
                copied.pixelColor(clientInCopy.center().x(), shadow.top() + decorations.top() / 2);
            EXPECT_NE(titleBar.rgb(), c.colour) << "the title bar is missing";
        }
        if (c.shadow) {
            // Halfway into the left margin, level with the window's middle, the shadow has to be
            // partly transparent: neither missing nor solid.
            const QColor beside = copied.pixelColor(shadow.left() / 2, clientInCopy.center().y());
            EXPECT_GT(beside.alpha(), 0) << "no shadow beside the window";
            EXPECT_LT(beside.alpha(), 255) << "no shadow beside the window";
        }
    }
}

TEST_F(X11CaptureCoordinatorTest, ElementModeDeliversTheButtonUnderThePointerInAnotherApplication) {
    if (!test::AccessibleWindowOnPrivateBus::available())
        GTEST_SKIP() << "needs dbus-daemon";
    test::AccessibleWindowOnPrivateBus app;
    // An empty string means the application started; otherwise it holds the reason.
    const QString failure = app.start(ACCESSIBLE_TEST_WINDOW);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    platform::Services::set<platform::AccessibilityTree>(
        std::make_shared<platform::linuxbackend::AtspiAccessibilityTree>(screens, sim.log));
    // The test window's client area is at (200, 150); its button at (40, 30) in it, 120 × 40.
    const QRect button(240, 180, 120, 40);
    // The application registers its tree shortly after its window shows.
    ASSERT_TRUE(test::waitFor(
        [&] {
            // Only the application's first listed window is asked. While it is not listed, or the
            // chain at the button's centre has no more than one entry, the wait goes on for up to
            // 10 seconds.
            for (const WindowInfo& window : windowlocator::onScreenWindows()) {
                if (window.pid == app.processId())
                    return ElementLocator().chain(button.center(), window).size() > 1;
            }
            return false;
        },
        10000))
        << "the button is not reachable through the accessibility bus";
    if (QStandardPaths::findExecutable("import").isEmpty())
        GTEST_SKIP() << "needs import (imagemagick)";
    // The pointer goes there before the reference screenshot, because a button may look different
    // under it and the capture will see it that way.
    other.pointerTo(button.center());
    // The button shows the pointer over it once two screenshots agree.
    QImage screen;
    // The first round has no earlier picture and cannot pass, so at least two screenshots are
    // taken. Only the button's area is compared; changes elsewhere on the screen do not matter.
    ASSERT_TRUE(test::waitFor([&] {
        const QImage previous = screen;
        screen = test::rootScreenshot(home(), "element-before");
        return !previous.isNull() && previous.copy(button) == screen.copy(button);
    }));

    ASSERT_TRUE(captureWithAClick(CaptureAction::element)) << "the click delivered nothing";
    const QImage copied = clipboardImage();
    ASSERT_FALSE(copied.isNull()) << "no PNG on the clipboard";
    EXPECT_EQ(copied.size(), button.size());
    int differing = 0;
    // A wrong size does not end the test above, so the loops stay within the smaller of the two.
    // Differences are counted to give one message instead of up to 4800.
    for (int y = 0; y < std::min(copied.height(), button.height()); ++y) {
        for (int x = 0; x < std::min(copied.width(), button.width()); ++x)
            differing += copied.pixel(x, y) != screen.pixel(button.topLeft() + QPoint(x, y));
    }
    EXPECT_EQ(differing, 0) << "pixels that are not the button's";
}

TEST_F(X11CaptureCoordinatorTest, TextModeCopiesTheTextReadInTheDraggedRegionOnly) {
    if (!platform::linuxbackend::TesseractTextReader::languageDataAvailable())
        GTEST_SKIP() << "needs the Tesseract language data (scripts/install-deps)";
    // Installed before the capture starts, so that the text is read by the real recognition.
    platform::Services::set<platform::Recognition>(
        std::make_shared<platform::linuxbackend::LinuxRecognition>(scheduler, sim.log));
    QImage page = filled({640, 260}, qRgb(255, 255, 255));
    {
        // The inner block ends the painter before the page is handed to the window.
        QPainter painter(&page);
        QFont font("DejaVu Sans");
        // A size in pixels does not depend on the screen's resolution, so the lines stay where the
        // drag expects them.
        font.setPixelSize(48);
        painter.setFont(font);
        painter.setPen(QColor(20, 20, 20));
        // The baselines lie at y 490 and 610 on the screen, as the window starts at y 400. The
        // drag ends at 520: below the first line and above the tops of the second, whose letters
        // are at most about 48 pixels high.
        painter.drawText(QPoint(40, 90), "Tavrin 2026");
        painter.drawText(QPoint(40, 210), "Outra linha");
    }
    const X11PictureWindow window(page, {300, 400}, X11PictureWindow::Managed::no);

    coordinator->start(CaptureAction::text);
    ASSERT_TRUE(test::waitFor([&] { return !other.canGrabKeyboard(); })) << "the overlay holds the keyboard";
    // Over the first line only.
    other.drag({310, 410}, {930, 520});
    // Waits for the coordinator, not just the session: reading the text may go on after the
    // overlay has closed, and it can be slow, hence the long limit.
    ASSERT_TRUE(test::waitFor([&] { return !coordinator->isBusy(); }, 60000)) << "the text was never read";

    // An exact match also rules out the second line and a trailing line break.
    EXPECT_EQ(QString::fromUtf8(run("xclip", {"-selection", "clipboard", "-o"})), "Tavrin 2026");
}

} // namespace
} // namespace orbel::vistrel
