#include "Platform/Linux/LinuxOwnWindows.h"
#include "Platform/Linux/LinuxScreenCapture.h"
#include "Platform/Linux/LinuxScreens.h"
#include "Platform/Linux/X11Connection.h"
#include "Platform/Linux/X11ScreenGrabber.h"
#include "Platform/Services.h"
#include "tests/support/WaitFor.h"
#include "tests/support/X11SimTest.h"

#include <QPalette>
#include <QWidget>

#include <cstring>

namespace orbel {
namespace {

using platform::linuxbackend::LinuxScreenCapture;
using platform::linuxbackend::X11Connection;
using test::waitFor;

constexpr QRgb kBody = qRgb(200, 50, 50);
constexpr QRgb kPanel = qRgb(40, 160, 220);
// The panel inside the other application's window, in its own pixels.
const QRect kPanelArea(20, 30, 100, 50);
constexpr QSize kWindowSize(300, 200);

// Another client's window whose pixels the X server paints itself (window backgrounds), so they
// are on screen as soon as it is mapped or uncovered: a red body with a blue panel.
class ForeignWindow {
public:
    ForeignWindow() : m_connection(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        id = xcb_generate_id(m_connection);
        std::uint32_t body[] = {kBody & 0xFFFFFF};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, id, screen->root, 200, 150,
                          static_cast<std::uint16_t>(kWindowSize.width()),
                          static_cast<std::uint16_t>(kWindowSize.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL, body);
        const xcb_window_t panel = xcb_generate_id(m_connection);
        std::uint32_t blue[] = {kPanel & 0xFFFFFF};
        xcb_create_window(
            m_connection, XCB_COPY_FROM_PARENT, panel, id, static_cast<std::int16_t>(kPanelArea.x()),
            static_cast<std::int16_t>(kPanelArea.y()), static_cast<std::uint16_t>(kPanelArea.width()),
            static_cast<std::uint16_t>(kPanelArea.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
            screen->root_visual, XCB_CW_BACK_PIXEL, blue);
        const char title[] = "Quadro de teste";
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            sizeof(title) - 1, title);
        xcb_map_window(m_connection, panel);
        xcb_map_window(m_connection, id);
        xcb_flush(m_connection);
    }
    ~ForeignWindow() { xcb_disconnect(m_connection); }

    xcb_window_t id = 0;

private:
    xcb_connection_t* m_connection;
};

QRgb expectedPixel(int x, int y) {
    return kPanelArea.contains(x, y) ? kPanel : kBody;
}

class X11ScreenCaptureTest : public test::X11SimTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        X11SimTest::SetUp();
        if (IsSkipped())
            return;
        // The pixels under test are painted by the server, so nothing needs time to repaint.
        capture = std::make_unique<LinuxScreenCapture>(screens, ownWindows, sim.log,
                                                       LinuxScreenCapture::Options{GetParam(), {}});
        foreign = std::make_unique<ForeignWindow>();
        // Managed and framed: the window manager lists it and announces its title bar.
        ASSERT_TRUE(waitFor([&] {
            const auto window = listed();
            return window && window->onScreen && window->decorations.top() > 0;
        })) << "the window never showed";
    }

    std::optional<platform::CaptureWindow> listed() {
        const auto content = capture->shareableContent();
        if (!content)
            return std::nullopt;
        for (const platform::CaptureWindow& window : content->windows) {
            if (window.id == foreign->id)
                return window;
        }
        return std::nullopt;
    }

    platform::FrozenScreens freeze(bool cursor) {
        const auto frozen = capture->freeze(platform::FreezeOptions{cursor});
        EXPECT_TRUE(frozen) << frozen.message.toStdString();
        return frozen ? *frozen : platform::FrozenScreens{};
    }

    QImage windowImage(const platform::FrozenScreens& frozen, bool decorations = false) {
        const auto still =
            capture->windowStill(frozen, foreign->id, platform::WindowStillOptions{decorations});
        EXPECT_TRUE(still) << still.message.toStdString();
        return still ? still->image : QImage();
    }

    // Pixels of the window's still that are not the colours the server painted there.
    int wrongPixels(const QImage& image, const QRect& area) {
        int wrong = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                wrong += image.pixel(x, y) != expectedPixel(x, y);
        }
        return wrong;
    }

    std::unique_ptr<LinuxScreenCapture> capture;
    std::unique_ptr<ForeignWindow> foreign;
};

TEST_P(X11ScreenCaptureTest, AWindowStillShowsTheWindowsOwnPixelsWithItsFrameWhenAsked) {
    const platform::FrozenScreens frozen = freeze(false);
    EXPECT_EQ(capture->sharedMemoryInUse(), GetParam());
    ASSERT_EQ(frozen.displays.size(), screens->screens().size());
    EXPECT_EQ(frozen.displays[0].image.size(), screens->toQt(screens->screens()[0].frame).size());

    const QImage client = windowImage(frozen);
    ASSERT_EQ(client.size(), kWindowSize);
    EXPECT_EQ(wrongPixels(client, client.rect()), 0);

    const QMarginsF extents = listed()->decorations;
    const QImage framed = windowImage(frozen, true);
    ASSERT_EQ(framed.size(), kWindowSize.grownBy(extents.toMargins()));
    EXPECT_EQ(framed.copy(QRect(QPoint(qRound(extents.left()), qRound(extents.top())), kWindowSize)), client);
}

TEST_P(X11ScreenCaptureTest, OurOwnWindowsAreLeftOutOfTheFreezeAndShowAgainAfterIt) {
    const platform::CaptureWindow window = *listed();
    QWidget ours;
    QPalette green;
    green.setColor(QPalette::Window, Qt::green);
    ours.setPalette(green);
    ours.setAutoFillBackground(true);
    platform::WindowTraits traits;
    traits.kind = platform::WindowKind::panel;
    traits.titled = false;
    traits.level = platform::WindowLevel::screenSaver;
    traits.fullScreenAuxiliary = true;
    ownWindows->configure(&ours, traits);
    // Over the middle of the other window, panel included.
    ownWindows->setFrame(&ours, window.frame.adjusted(10, 10, -10, -10));
    ownWindows->orderFrontWithoutActivating(&ours);
    platform::linuxbackend::X11ScreenGrabber grabber(x11->connection(), x11->root(), false);
    const QPoint middle = screens->toQt(window.frame).center();
    ASSERT_TRUE(waitFor([&] {
        const auto image = grabber.grab(QRect(middle, QSize(1, 1)));
        return image && image->pixel(0, 0) == qRgb(0, 255, 0);
    })) << "our window never showed";

    const QImage client = windowImage(freeze(false));
    ASSERT_EQ(client.size(), kWindowSize);
    EXPECT_EQ(wrongPixels(client, client.rect()), 0);
    EXPECT_TRUE(ours.isVisible());
    EXPECT_TRUE(waitFor([&] { return x11->isMapped(static_cast<xcb_window_t>(ours.winId())); }));
}

TEST_P(X11ScreenCaptureTest, TheCursorIsDrawnAtThePointerOnlyWhenAsked) {
    const platform::CaptureWindow window = *listed();
    // Over the red body, well away from the panel and the edges.
    const QPoint inWindow(200, 120);
    const QPoint pointer = screens->toQt(window.frame).topLeft() + inWindow;
    xcb_warp_pointer(x11->connection(), XCB_NONE, x11->root(), 0, 0, 0, 0,
                     static_cast<std::int16_t>(pointer.x()), static_cast<std::int16_t>(pointer.y()));
    ASSERT_TRUE(waitFor([&] { return screens->pointerLocation() == screens->fromQt(pointer); }));
    const QRect around(inWindow - QPoint(20, 20), QSize(41, 41));

    EXPECT_EQ(wrongPixels(windowImage(freeze(false)), around), 0);
    EXPECT_GT(wrongPixels(windowImage(freeze(true)), around), 20);
}

TEST_P(X11ScreenCaptureTest, AHeldStillKeepsItsPixelsAndADroppedOnesMemoryServesTheNextGrab) {
    platform::linuxbackend::X11ScreenGrabber grabber(x11->connection(), x11->root(), GetParam());
    const QRect area = screens->toQt(listed()->frame);
    std::optional<QImage> held = grabber.grab(area);
    ASSERT_TRUE(held);
    const QImage before = held->copy();
    ASSERT_EQ(before.pixel(kPanelArea.center()), kPanel);

    // The screen changes under a still that someone still holds.
    QWidget cover(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
    cover.setPalette(QPalette(Qt::green));
    cover.setAutoFillBackground(true);
    cover.setGeometry(area);
    cover.show();
    ASSERT_TRUE(waitFor([&] {
        const auto image = grabber.grab(QRect(area.center(), QSize(1, 1)));
        return image && image->pixel(0, 0) == qRgb(0, 255, 0);
    })) << "the cover never showed";
    std::optional<QImage> later = grabber.grab(area);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->pixel(kPanelArea.center()), qRgb(0, 255, 0));
    EXPECT_EQ(*held, before);

    const uchar* memory = later->constBits();
    later.reset();
    const std::optional<QImage> next = grabber.grab(area);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->constBits(), memory);
}

INSTANTIATE_TEST_SUITE_P(SharedMemoryAndPlainGetImage, X11ScreenCaptureTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "SharedMemory" : "PlainGetImage"; });

} // namespace
} // namespace orbel
