#include "VistrelKit/Capture/CaptureCoordinator.h"

#include "Platform/Linux/LinuxPasteboard.h"
#include "Platform/Linux/LinuxScheduler.h"
#include "Platform/Linux/LinuxScreenCapture.h"
#include "Platform/Linux/X11Permissions.h"
#include "VistrelKit/Capture/OverlaySession.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "VistrelKit/Shelves/VaralStore.h"
#include "tests/support/WaitFor.h"
#include "tests/support/X11SimTest.h"
#include "tests/support/XTestClient.h"

#include <QProcess>

namespace orbel::vistrel {
namespace {

constexpr QRgb kWindowColour = qRgb(0x20, 0xc0, 0x60);

// A capture on the test's X server from the request to the clipboard: a real freeze, the
// overlay driven by XTest from a second client, which also owns a window of one known colour and
// checks the grabs; the clipboard is read back with xclip.
class X11CaptureCoordinatorTest : public test::X11SimTest {
protected:
    void SetUp() override {
        X11SimTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(other.connected());

        auto scheduler = std::make_shared<platform::linuxbackend::LinuxScheduler>();
        platform::Services::set<platform::Scheduler>(scheduler);
        platform::Services::set<platform::Pasteboard>(
            std::make_shared<platform::linuxbackend::LinuxPasteboard>(scheduler, sim.log));
        platform::Services::set<platform::Permissions>(
            std::make_shared<platform::linuxbackend::X11Permissions>());
        platform::Services::set<platform::ScreenCapture>(
            std::make_shared<platform::linuxbackend::LinuxScreenCapture>(
                screens, ownWindows, sim.log, platform::linuxbackend::LinuxScreenCapture::Options{}));
        settings = std::make_unique<AppSettings>(context());
        settings->set(setting::afterSelection, AfterSelection::immediate);
        settings->set(setting::saveFolderPath, home() + "/Capturas");
        settings->set(setting::detectSensitive, false);
        store = std::make_unique<VaralStore>(*settings);
        coordinator = std::make_unique<CaptureCoordinator>(context(), *settings, *store);
        showColouredWindow(QRect(300, 200, 320, 240));
    }
    void TearDown() override {
        coordinator.reset();
        store.reset();
        settings.reset();
        X11SimTest::TearDown();
    }

    void showColouredWindow(const QRect& rect) {
        xcb_connection_t* connection = other.connection();
        const xcb_window_t window = xcb_generate_id(connection);
        const uint32_t values[] = {kWindowColour & 0xffffff, 1};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, other.root(), short(rect.x()),
                          short(rect.y()), quint16(rect.width()), quint16(rect.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, other.screen()->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(connection, window);
        xcb_flush(connection);
        other.sync();
    }
    // Runs a command while our event loop goes on serving the clipboard; its output.
    QByteArray run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        const bool done = test::waitFor([&] { return process.state() == QProcess::NotRunning; }, 10000);
        EXPECT_TRUE(done) << program.toStdString() << " did not end";
        return process.readAllStandardOutput();
    }

    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<VaralStore> store;
    std::unique_ptr<CaptureCoordinator> coordinator;
    test::XTestClient other;
};

TEST_F(X11CaptureCoordinatorTest, AnAreaDraggedWithXTestEndsOnTheClipboardAsThatWindowsPixels) {
    other.pointerTo(350, 250);
    coordinator->start(CaptureAction::area);
    ASSERT_NE(coordinator->session(), nullptr);
    ASSERT_TRUE(test::waitFor([&] { return !other.canGrabKeyboard(); })) << "the overlay holds the keyboard";

    other.pointerTo(340, 230);
    other.button(true);
    other.pointerTo(420, 300);
    other.pointerTo(540, 380);
    other.button(false);
    ASSERT_TRUE(test::waitFor([&] { return coordinator->session() == nullptr; }))
        << "the drag delivered nothing";

    ASSERT_EQ(store->items().size(), 1);
    const QByteArray png = run("xclip", {"-selection", "clipboard", "-t", "image/png", "-o"});
    const QImage copied = QImage::fromData(png, "PNG");
    ASSERT_FALSE(copied.isNull()) << "no PNG on the clipboard";
    const double scale = store->items().front()->pixelScale();
    EXPECT_EQ(copied.size(), (QSizeF(200, 150) * scale).toSize());
    for (const QPoint corner : {QPoint(0, 0), QPoint(copied.width() - 1, copied.height() - 1)})
        EXPECT_EQ(copied.pixel(corner) & 0xffffff, kWindowColour & 0xffffff)
            << corner.x() << "," << corner.y();

    EXPECT_TRUE(test::waitFor([&] { return other.canGrabKeyboard(); })) << "keyboard grab not released";
    for (const auto& window : ownWindows->windows())
        EXPECT_FALSE(window.visible && window.widget && window.widget->objectName() == "overlayWindow");
}

} // namespace
} // namespace orbel::vistrel
