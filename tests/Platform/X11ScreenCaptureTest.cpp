/*
 * Checks screen capture against a live X server, using windows of known flat colours opened over
 * separate xcb connections so that the expected pixels can be compared exactly. The base fixture
 * waits until the window manager has framed the foreign window; tests then freeze the screens, cut
 * that window's still out of the freeze and count the pixels that differ. A second fixture lays a
 * green window of our own over the foreign one and starts a stream whose frames land in `last`,
 * which is looked at after the scheduler has been drained. The server and any compositor started
 * on it outlive a single test, so teardown has to put them back as they were.
 */
#include "Platform/Linux/LinuxOwnWindows.h"
#include "Platform/Linux/LinuxScreenCapture.h"
#include "Platform/Linux/LinuxScreens.h"
#include "Platform/Linux/X11Connection.h"
#include "Platform/Linux/X11ScreenGrabber.h"
#include "Platform/Services.h"
#include "tests/support/WaitFor.h"
#include "tests/support/X11SimTest.h"

#include <QPalette>
#include <QProcess>
#include <QWidget>

#include <poll.h>
#include <xcb/shape.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace orbel {
namespace {

using platform::linuxbackend::LinuxScreenCapture;
using platform::linuxbackend::X11Connection;
using test::waitFor;
using namespace std::chrono_literals;

// qRgb sets the alpha byte, so this is 0xFFC83232 and compares equal to what QImage::pixel returns
// for an opaque image. X background pixels carry no alpha here, which is why the windows mask with
// 0xFFFFFF and pass 0xC83232.
constexpr QRgb kBody = qRgb(200, 50, 50);
constexpr QRgb kPanel = qRgb(40, 160, 220);
// The panel inside the other application's window, in its own pixels.
const QRect kPanelArea(20, 30, 100, 50);
constexpr QSize kWindowSize(300, 200);

// Another client's window whose pixels the X server paints itself (window backgrounds), so they
// are on screen as soon as it is mapped or uncovered: a red body with a blue panel.
class ForeignWindow {
public:
    // Requests are only queued until the flush at the end. The window is not override-redirect, so
    // the manager may move it away from 200,150; tests therefore take its place from listed() and
    // not from these numbers.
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
        // The child is mapped before its parent, so it stays unviewable until the parent appears
        // and the body never shows without its panel.
        xcb_map_window(m_connection, panel);
        xcb_map_window(m_connection, id);
        xcb_flush(m_connection);
    }
    // Closing the connection makes the server destroy both windows, so they need no destroy
    // requests of their own.
    ~ForeignWindow() { xcb_disconnect(m_connection); }

    // Its client repaints the body in another colour.
    void repaintBody(QRgb colour) {
        const std::uint32_t pixel = colour & 0xFFFFFF;
        xcb_change_window_attributes(m_connection, id, XCB_CW_BACK_PIXEL, &pixel);
        // A new background pixel changes nothing on screen by itself; the clear paints it. Width
        // and height 0 mean up to the window's far edges, and the panel keeps its blue because
        // clearing does not draw over child windows.
        xcb_clear_area(m_connection, 0, id, 0, 0, 0, 0);
        xcb_flush(m_connection);
    }

    xcb_window_t id = 0;

private:
    xcb_connection_t* m_connection;
};

// Another client's window that the server leaves unpainted (no background): its client paints
// it itself each time part of it is uncovered, as toolkits do, on a thread of its own.
class SelfPaintingWindow {
public:
    // The value list must follow the mask bits from lowest to highest: background pixmap,
    // override-redirect, event mask. Override-redirect keeps the window manager from moving or
    // framing the window, so it lies exactly at `area`. The thread starts last because it uses the
    // id, the graphics context and the connection set up before it.
    SelfPaintingWindow(QRect area, QRgb colour) : m_connection(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        id = xcb_generate_id(m_connection);
        const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 1, XCB_EVENT_MASK_EXPOSURE};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, id, screen->root,
                          static_cast<std::int16_t>(area.x()), static_cast<std::int16_t>(area.y()),
                          static_cast<std::uint16_t>(area.width()), static_cast<std::uint16_t>(area.height()),
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        m_gc = xcb_generate_id(m_connection);
        const std::uint32_t foreground[] = {colour & 0xFFFFFF};
        xcb_create_gc(m_connection, m_gc, id, XCB_GC_FOREGROUND, foreground);
        xcb_map_window(m_connection, id);
        xcb_flush(m_connection);
        m_painter = std::thread([this] { paintWhenExposed(); });
    }
    // The order matters: the flag ends the loop, the join waits for any painting in progress, and
    // only then may the connection go, since the thread uses it until it returns.
    ~SelfPaintingWindow() {
        m_stop = true;
        m_painter.join();
        xcb_disconnect(m_connection);
    }

    xcb_window_t id = 0;

private:
    void paintWhenExposed() {
        while (!m_stop) {
            // The 20 ms limit lets the loop see m_stop when no events come. It also picks up
            // events that xcb read and queued while waiting for a reply during painting, for which
            // the descriptor would no longer turn readable.
            pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&descriptor, 1, 20);
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                // The top bit of response_type marks events sent by another client, so it is
                // masked off before the comparison.
                if ((event->response_type & 0x7f) == XCB_EXPOSE) {
                    // Row by row, each waiting for the server, as a busy client's drawing trickles in.
                    const auto* exposed = reinterpret_cast<xcb_expose_event_t*>(event);
                    for (int row = 0; row < exposed->height; ++row) {
                        const xcb_rectangle_t rect{static_cast<std::int16_t>(exposed->x),
                                                   static_cast<std::int16_t>(exposed->y + row),
                                                   exposed->width, 1};
                        xcb_poly_fill_rectangle(m_connection, id, m_gc, 1, &rect);
                        // The focus query is only a round trip: its reply arrives after the server
                        // has handled the row before it. An exposed area 120 rows high thus takes
                        // 120 round trips, leaving a real gap in which a grab could catch it half
                        // painted.
                        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection),
                                                            nullptr));
                    }
                }
                std::free(event);
            }
        }
    }

    xcb_connection_t* m_connection;
    xcb_gcontext_t m_gc = 0;
    std::atomic<bool> m_stop = false;
    std::thread m_painter;
};

// Coordinates are relative to the window's client area, without its frame. The panel covers x 20
// to 119 and y 30 to 79, so (69, 54) is blue and (200, 120) is red.
QRgb expectedPixel(int x, int y) {
    return kPanelArea.contains(x, y) ? kPanel : kBody;
}

// The parameter chooses shared memory (true) or plain image requests (false), and each test must
// give the same pixels either way.
class X11ScreenCaptureTest : public test::X11SimTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        X11SimTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here
        // before going on to use what the base would have set up.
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

    // Asks for the content afresh on each call, so it can be polled while the window manager is
    // still framing the window. A failed query and a window not yet listed both give nullopt;
    // callers that dereference the result rely on SetUp having seen the window.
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

    // A failure is recorded without ending the test, and an empty result is returned so that the
    // caller can carry on to its own checks.
    platform::FrozenScreens freeze(bool cursor) {
        const auto frozen = capture->freeze(platform::FreezeOptions{cursor});
        EXPECT_TRUE(frozen) << frozen.message.toStdString();
        return frozen ? *frozen : platform::FrozenScreens{};
    }

    // On failure the returned image is null and its size is 0 by 0, so a caller that asserts the
    // size stops before reading pixels from it.
    QImage windowImage(const platform::FrozenScreens& frozen, bool decorations = false) {
        const auto still =
            capture->windowStill(frozen, foreign->id, platform::WindowStillOptions{decorations});
        EXPECT_TRUE(still) << still.message.toStdString();
        return still ? still->image : QImage();
    }

    // Pixels of the window's still that are not the colours the server painted there.
    int wrongPixels(const QImage& image, const QRect& area) {
        // QRect's bottom and right are the last pixels inside the rectangle, hence `<=` in both
        // loops. `area` must lie within the image, as pixels are read without a bounds check.
        int wrong = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                wrong += image.pixel(x, y) != expectedPixel(x, y);
        }
        return wrong;
    }

    // A green panel of ours over `frame` (screen space), shown above everything.
    std::unique_ptr<QWidget> showOurWindow(const QRectF& frame) {
        auto ours = std::make_unique<QWidget>();
        QPalette green;
        green.setColor(QPalette::Window, Qt::green);
        ours->setPalette(green);
        ours->setAutoFillBackground(true);
        platform::WindowTraits traits;
        traits.kind = platform::WindowKind::panel;
        traits.titled = false;
        traits.level = platform::WindowLevel::screenSaver;
        traits.fullScreenAuxiliary = true;
        // Traits come first, then the frame, then showing, so the window appears with its level
        // and place already settled. The caller owns the widget and must hold on to it for as long
        // as it should stay on screen.
        ownWindows->configure(ours.get(), traits);
        ownWindows->setFrame(ours.get(), frame);
        ownWindows->orderFrontWithoutActivating(ours.get());
        return ours;
    }

    std::unique_ptr<LinuxScreenCapture> capture;
    std::unique_ptr<ForeignWindow> foreign;
};

TEST_P(X11ScreenCaptureTest, AWindowStillShowsTheWindowsOwnPixelsWithItsFrameWhenAsked) {
    const platform::FrozenScreens frozen = freeze(false);
    // Without this check the shared memory run could fall back to plain requests and still pass on
    // pixels alone.
    EXPECT_EQ(capture->sharedMemoryInUse(), GetParam());
    ASSERT_EQ(frozen.displays.size(), screens->screens().size());
    EXPECT_EQ(frozen.displays[0].image.size(), screens->toQt(screens->screens()[0].frame).size());

    const QImage client = windowImage(frozen);
    ASSERT_EQ(client.size(), kWindowSize);
    EXPECT_EQ(wrongPixels(client, client.rect()), 0);

    const QMarginsF extents = listed()->decorations;
    const QImage framed = windowImage(frozen, true);
    // The frame adds its left and right margins to the width and its top and bottom margins to the
    // height. Margins of 1, 20, 1 and 1 (left, top, right, bottom) would turn 300 × 200 into 302 ×
    // 221, with the client pixels starting at (1, 20).
    ASSERT_EQ(framed.size(), kWindowSize.grownBy(extents.toMargins()));
    EXPECT_EQ(framed.copy(QRect(QPoint(qRound(extents.left()), qRound(extents.top())), kWindowSize)), client);
}

TEST_P(X11ScreenCaptureTest, OurOwnWindowsAreLeftOutOfTheFreezeAndShowAgainAfterIt) {
    const platform::CaptureWindow window = *listed();
    // Over the middle of the other window, panel included.
    const std::unique_ptr<QWidget> ours = showOurWindow(window.frame.adjusted(10, 10, -10, -10));
    // This grabber reads the root as it is shown, our windows included. Seeing green first proves
    // that the foreign window really was covered, so that the freeze has something to leave out.
    platform::linuxbackend::X11ScreenGrabber grabber(x11->connection(), x11->root(), false);
    const QPoint middle = screens->toQt(window.frame).center();
    ASSERT_TRUE(waitFor([&] {
        const auto image = grabber.grab(QRect(middle, QSize(1, 1)));
        return image && image->pixel(0, 0) == qRgb(0, 255, 0);
    })) << "our window never showed";

    const QImage client = windowImage(freeze(false));
    ASSERT_EQ(client.size(), kWindowSize);
    EXPECT_EQ(wrongPixels(client, client.rect()), 0);
    EXPECT_TRUE(ours->isVisible());
    // isVisible is Qt's own view of the widget, while isMapped asks about the window on the
    // server, which may follow a little later; hence the wait.
    EXPECT_TRUE(waitFor([&] { return x11->isMapped(static_cast<xcb_window_t>(ours->winId())); }));
}

TEST_P(X11ScreenCaptureTest, WhatOurWindowsCoveredIsTakenOnceItsClientRepaintedIt) {
    // Long enough that a grab taken before the repaint would show, not the wait running out.
    LinuxScreenCapture patient(screens, ownWindows, sim.log, LinuxScreenCapture::Options{GetParam(), 30s});
    // Our window will be inset by 20 on each side, so 200 × 120 of these pixels must be repainted
    // by the other client once it is uncovered.
    const QRect area(700, 120, 240, 160);
    constexpr QRgb kOrange = qRgb(250, 140, 20);
    SelfPaintingWindow other(area, kOrange);
    platform::linuxbackend::X11ScreenGrabber grabber(x11->connection(), x11->root(), false);
    const auto shownAt = [&](QPoint point, QRgb colour) {
        return waitFor([&] {
            const auto image = grabber.grab(QRect(point, QSize(1, 1)));
            return image && image->pixel(0, 0) == colour;
        });
    };
    ASSERT_TRUE(shownAt(area.center(), kOrange)) << "the other window never painted itself";

    const std::unique_ptr<QWidget> ours = showOurWindow(screens->fromQt(area.adjusted(20, 20, -20, -20)));
    ASSERT_TRUE(shownAt(area.center(), qRgb(0, 255, 0))) << "our window never showed";

    const auto frozen = patient.freeze(platform::FreezeOptions{false});
    ASSERT_TRUE(frozen) << frozen.message.toStdString();
    const QImage& still = frozen->displays.front().image;
    int wrong = 0;
    // Every fourth pixel each way gives 60 × 40 = 2400 samples, enough to catch rows left
    // unpainted. Root coordinates index the image directly, which relies on the first display
    // starting at the root's origin.
    for (int y = area.top(); y <= area.bottom(); y += 4) {
        for (int x = area.left(); x <= area.right(); x += 4)
            wrong += still.pixel(x, y) != kOrange;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(waitFor([&] { return x11->isMapped(static_cast<xcb_window_t>(ours->winId())); }));
}

TEST_P(X11ScreenCaptureTest, TheCursorIsDrawnAtThePointerOnlyWhenAsked) {
    const platform::CaptureWindow window = *listed();
    // Over the red body, well away from the panel and the edges.
    const QPoint inWindow(200, 120);
    const QPoint pointer = screens->toQt(window.frame).topLeft() + inWindow;
    xcb_warp_pointer(x11->connection(), XCB_NONE, x11->root(), 0, 0, 0, 0,
                     static_cast<std::int16_t>(pointer.x()), static_cast<std::int16_t>(pointer.y()));
    ASSERT_TRUE(waitFor([&] { return screens->pointerLocation() == screens->fromQt(pointer); }));
    // The square spans x 180 to 220 and y 100 to 140 of the window, clear of the panel that ends
    // at (119, 79). Without the cursor all 1681 pixels must be red; with it more than 20 must
    // differ, whatever the cursor's shape.
    const QRect around(inWindow - QPoint(20, 20), QSize(41, 41));

    EXPECT_EQ(wrongPixels(windowImage(freeze(false)), around), 0);
    EXPECT_GT(wrongPixels(windowImage(freeze(true)), around), 20);
}

// For the grabs that copy the picture out of the segment and for those that keep it in place.
TEST_P(X11ScreenCaptureTest, AHeldStillKeepsItsPixelsAndADroppedOnesMemoryServesTheNextGrab) {
    using Grabber = platform::linuxbackend::X11ScreenGrabber;
    // Pointers to the two grab methods let the same steps run on both. Each round gets a grabber
    // of its own, so no memory carries over from the round before.
    const struct {
        const char* name;
        std::optional<QImage> (Grabber::*grab)(const QRect&);
    } cases[] = {{"grab", &Grabber::grab}, {"grabInPlace", &Grabber::grabInPlace}};
    const QRect area = screens->toQt(listed()->frame);
    QWidget cover(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
    cover.setPalette(QPalette(Qt::green));
    cover.setAutoFillBackground(true);
    cover.setGeometry(area);
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        Grabber grabber(x11->connection(), x11->root(), GetParam());
        const auto centre = [&] {
            const auto image = grabber.grab(QRect(area.center(), QSize(1, 1)));
            return image ? image->pixel(0, 0) : 0u;
        };
        // The previous round hid the cover, but the server may not have taken it off the screen
        // yet.
        ASSERT_TRUE(waitFor([&] { return centre() != qRgb(0, 255, 0); })) << "the cover stayed";
        std::optional<QImage> held = (grabber.*each.grab)(area);
        ASSERT_TRUE(held);
        // A deep copy is needed here: a plain QImage assignment would share the held still's
        // memory, and the later comparison would hold even if that memory had been overwritten.
        const QImage before = held->copy();
        ASSERT_EQ(before.pixel(kPanelArea.center()), kPanel);
        EXPECT_EQ(held->format(), QImage::Format_RGB32);
        EXPECT_EQ(qAlpha(held->pixel(0, 0)), 255) << "opaque, as RGB32 must be";

        // The screen changes under a still that someone still holds.
        cover.show();
        ASSERT_TRUE(waitFor([&] { return centre() == qRgb(0, 255, 0); })) << "the cover never showed";
        std::optional<QImage> later = (grabber.*each.grab)(area);
        ASSERT_TRUE(later);
        EXPECT_EQ(later->pixel(kPanelArea.center()), qRgb(0, 255, 0));
        EXPECT_EQ(*held, before) << "the held still was not written over";
        EXPECT_NE(later->constBits(), held->constBits());

        // Dropped, its memory serves the next grab, with no picture made beside it.
        const uchar* memory = later->constBits();
        // `held` still occupies its own memory, so the next grab is expected at the address
        // `later` has just given up. The saved pointer is only compared, never read through.
        later.reset();
        const std::optional<QImage> next = (grabber.*each.grab)(area);
        ASSERT_TRUE(next);
        EXPECT_EQ(next->constBits(), memory);
        // The older still goes while the newer one is in use, which shows that releasing one does
        // not take away the memory behind the other.
        held.reset();
        EXPECT_EQ(next->pixel(kPanelArea.center()), qRgb(0, 255, 0))
            << "dropping the older still left this one whole";
        cover.hide();
    }
}

INSTANTIATE_TEST_SUITE_P(SharedMemoryAndPlainGetImage, X11ScreenCaptureTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "SharedMemory" : "PlainGetImage"; });

// Another client's window of one colour placed exactly over `area` (no window manager frame).
class PlainWindow {
public:
    // The window is created but neither mapped nor flushed, so a test can set its shape or opacity
    // through the public connection first. show() then sends everything in order, and the window
    // never appears without those settings.
    PlainWindow(const QRect& area, QRgb colour) : connection(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        id = xcb_generate_id(connection);
        const std::uint32_t values[] = {colour & 0xFFFFFF, 1};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, id, screen->root,
                          static_cast<std::int16_t>(area.x()), static_cast<std::int16_t>(area.y()),
                          static_cast<std::uint16_t>(area.width()), static_cast<std::uint16_t>(area.height()),
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    }
    ~PlainWindow() { xcb_disconnect(connection); }
    void show() {
        xcb_map_window(connection, id);
        xcb_flush(connection);
    }

    xcb_connection_t* connection;
    xcb_window_t id = 0;
};

// A stream of the first display, its frames kept as they come, and our green window over the
// other application's window.
class X11FrameStreamTest : public X11ScreenCaptureTest {
protected:
    void SetUp() override {
        X11ScreenCaptureTest::SetUp();
        // A failed ASSERT in the base SetUp also returns only from there. Going on would
        // dereference listed() for a window that never showed.
        if (IsSkipped() || HasFatalFailure())
            return;
        client = screens->toQt(listed()->frame);
        ours = showOurWindow(screens->fromQt(client));
        platform::linuxbackend::X11ScreenGrabber grabber(x11->connection(), x11->root(), false);
        ASSERT_TRUE(waitFor([&] {
            const auto image = grabber.grab(QRect(client.center(), QSize(1, 1)));
            return image && image->pixel(0, 0) == qRgb(0, 255, 0);
        })) << "our window never showed";
    }
    // The stream stops first, because its callback writes into this fixture and it should not run
    // on through the compositor's exit or the base teardown.
    void TearDown() override {
        if (stream)
            stream->stop();
        stopCompositor();
        X11ScreenCaptureTest::TearDown();
    }

    void startCompositor() {
        compositor.start("xcompmgr", {});
        ASSERT_TRUE(compositor.waitForStarted(5000))
            << "xcompmgr is missing (scripts/install-deps installs it)";
        // A started process is not yet a working compositor; the wait ends when translucency is
        // reported as available.
        ASSERT_TRUE(waitFor([&] { return ownWindows->translucencyAvailable(); })) << "xcompmgr did not start";
    }
    // The X server is shared with the suites after this one.
    void stopCompositor() {
        // Lets TearDown call this for tests that never started a compositor. Otherwise it waits
        // until translucency is gone as well, since the test without a compositor asserts that at
        // its start.
        if (compositor.state() == QProcess::NotRunning)
            return;
        compositor.terminate();
        compositor.waitForFinished(5000);
        EXPECT_TRUE(waitFor([&] { return !ownWindows->translucencyAvailable(); }));
    }

    void startStream() {
        const platform::Screen screen = screens->screens().front();
        platform::StreamOptions options;
        options.displayId = screen.id;
        // The rectangle is in the display's own space, so it starts at (0, 0) wherever the screen
        // lies, while the pixel size comes from the screen's frame converted to Qt's coordinates.
        options.rect = QRectF(QPointF(0, 0), screen.frame.size());
        options.pixelSize = screens->toQt(screen.frame).size();
        options.showsCursor = false;
        auto started = capture->startStream(options, sim.scheduler->serialQueue("frames"),
                                            [this](const platform::StreamFrame& frame) { last = frame; });
        ASSERT_TRUE(started) << started.message.toStdString();
        stream = *started;
    }
    // Waits for a frame that passes the check.
    bool frameWhere(const std::function<bool(const platform::StreamFrame&)>& check) {
        // Each attempt drains the scheduler so that queued frames can reach `last`, then checks
        // the newest one. Frames overwritten in between are not checked, so a condition should be
        // one that lasts.
        return waitFor([&] {
            sim.scheduler->drain();
            return !last.image.isNull() && check(last);
        });
    }
    // The frame's colour at a root pixel; none where the frame does not reach.
    static std::optional<QRgb> at(const platform::StreamFrame& frame, const QPoint& root) {
        // An empty area means the image starts at the root's origin; otherwise it starts at the
        // area's corner. With an area at (200, 150), root pixel (400, 270) is read at (200, 120)
        // in the image.
        const QPoint local = root - (frame.area.isEmpty() ? QPoint(0, 0) : frame.area.topLeft());
        if (!frame.image.rect().contains(local))
            return std::nullopt;
        return frame.image.pixel(local);
    }
    static int greenPixels(const QImage& image) {
        int green = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                green += image.pixel(x, y) == qRgb(0, 255, 0);
        return green;
    }

    QRect client;
    std::unique_ptr<QWidget> ours;
    QProcess compositor;
    std::shared_ptr<platform::FrameStream> stream;
    platform::StreamFrame last;
};

TEST_P(X11FrameStreamTest, WithACompositorAFocusedStreamShowsWhatIsUnderOurWindowsNow) {
    startCompositor();
    ASSERT_NO_FATAL_FAILURE(startStream());
    stream->focus(QRectF(client));
    const QPoint body = client.topLeft() + QPoint(200, 120);
    const QPoint panel = client.topLeft() + kPanelArea.center();
    ASSERT_TRUE(frameWhere([&](const platform::StreamFrame& frame) {
        return frame.area == client && at(frame, body) == kBody && at(frame, panel) == kPanel;
    })) << "no frame of just the focus with the window under ours";
    EXPECT_EQ(greenPixels(last.image), 0);

    constexpr QRgb kYellow = qRgb(240, 220, 0);
    // The body is repainted while our window still covers it, so yellow can reach the stream only
    // from the window's own contents, not from the visible screen.
    foreign->repaintBody(kYellow);
    ASSERT_TRUE(frameWhere([&](const platform::StreamFrame& frame) { return at(frame, body) == kYellow; }))
        << "the repaint under our window never showed";
    EXPECT_EQ(at(last, panel), kPanel);
    EXPECT_EQ(greenPixels(last.image), 0);
}

TEST_P(X11FrameStreamTest, WithoutACompositorAFocusedStreamShowsWhatLayUnderOurWindowAsLastSeen) {
    ASSERT_FALSE(ownWindows->translucencyAvailable());
    ASSERT_NO_FATAL_FAILURE(startStream());
    stream->focus(QRectF(client));
    const QPoint body = client.topLeft() + QPoint(200, 120);
    // Our window lay there from the start: nothing was ever seen under it.
    ASSERT_TRUE(frameWhere([&](const platform::StreamFrame& frame) { return frame.area == client; }));
    EXPECT_EQ(greenPixels(last.image), 0);
    // Pixels never seen uncovered come out black, neither green nor guessed.
    EXPECT_EQ(at(last, body), qRgb(0, 0, 0));

    // Hiding our window lets the stream see the red body once; that is the picture it must go on
    // showing after the window returns.
    ours->hide();
    ASSERT_TRUE(frameWhere([&](const platform::StreamFrame& frame) { return at(frame, body) == kBody; }))
        << "what lay under our window never showed once it went";

    ownWindows->orderFrontWithoutActivating(ours.get());
    platform::linuxbackend::X11ScreenGrabber grabber(x11->connection(), x11->root(), false);
    ASSERT_TRUE(waitFor([&] {
        const auto image = grabber.grab(QRect(body, QSize(1, 1)));
        return image && image->pixel(0, 0) == qRgb(0, 255, 0);
    })) << "our window never showed again";
    // Taken after green was confirmed on screen, so a frame with a later time cannot be left over
    // from when the body was uncovered. The comparison needs frame times in seconds on the steady
    // clock.
    const double shown = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    ASSERT_TRUE(frameWhere([&](const platform::StreamFrame& frame) { return frame.time > shown; }));
    EXPECT_EQ(at(last, body), kBody) << "under our window again, not as last seen";
    EXPECT_EQ(greenPixels(last.image), 0);
}

TEST_P(X11FrameStreamTest, WhereAWindowsShapeCutsItAwayTheWindowBelowShows) {
    // Another client's window over the other one, kept to its left half by its shape.
    constexpr QRgb kMagenta = qRgb(230, 0, 230);
    PlainWindow shaped(client, kMagenta);
    // For a client 300 pixels wide the shape keeps columns 0 to 149. The panel's centre at x 69
    // falls inside and must be magenta; x 200 falls outside and must show the red body below.
    const xcb_rectangle_t left{0, 0, static_cast<std::uint16_t>(client.width() / 2),
                               static_cast<std::uint16_t>(client.height())};
    xcb_shape_rectangles(shaped.connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                         XCB_CLIP_ORDERING_UNSORTED, shaped.id, 0, 0, 1, &left);
    shaped.show();

    startCompositor();
    ASSERT_NO_FATAL_FAILURE(startStream());
    stream->focus(QRectF(client));
    const QPoint inLeftHalf = client.topLeft() + kPanelArea.center();
    const QPoint inRightHalf = client.topLeft() + QPoint(200, 120);
    EXPECT_TRUE(frameWhere([&](const platform::StreamFrame& frame) {
        return frame.area == client && at(frame, inLeftHalf) == kMagenta && at(frame, inRightHalf) == kBody;
    })) << "the shaped window's left half and the window below on its right never showed: "
        << std::hex << at(last, inLeftHalf).value_or(0) << " / " << at(last, inRightHalf).value_or(0);
}

TEST_P(X11FrameStreamTest, AWindowThatAsksToBeHalfOpaqueIsBlendedOverTheOneBelow) {
    // Another client's white window over the other one, asking for half opacity.
    PlainWindow veil(client, qRgb(255, 255, 255));
    const char name[] = "_NET_WM_WINDOW_OPACITY";
    auto* atom = xcb_intern_atom_reply(veil.connection,
                                       xcb_intern_atom(veil.connection, 0, sizeof(name) - 1, name), nullptr);
    ASSERT_NE(atom, nullptr);
    // The property scales opacity over the full 32-bit range, so 0x7FFFFFFF is half of 0xFFFFFFFF.
    // It is set before show(), so the window is already half opaque when it is mapped.
    const std::uint32_t half = 0x7FFFFFFF;
    xcb_change_property(veil.connection, XCB_PROP_MODE_REPLACE, veil.id, atom->atom, XCB_ATOM_CARDINAL, 32, 1,
                        &half);
    std::free(atom);
    veil.show();

    startCompositor();
    ASSERT_NO_FATAL_FAILURE(startStream());
    stream->focus(QRectF(client));
    const QPoint body = client.topLeft() + QPoint(200, 120);
    // Half of white over the red body: each channel halfway between the two.
    const auto blended = [](const std::optional<QRgb>& pixel) {
        if (!pixel)
            return false;
        // White over (200, 50, 50) at half opacity gives (227, 152, 152) in whole numbers. The
        // margin of 3 allows for rounding in the blend, so red may be 224 to 230.
        const auto near = [](int value, int expected) { return std::abs(value - expected) <= 3; };
        return near(qRed(*pixel), (qRed(kBody) + 255) / 2) &&
               near(qGreen(*pixel), (qGreen(kBody) + 255) / 2) &&
               near(qBlue(*pixel), (qBlue(kBody) + 255) / 2);
    };
    EXPECT_TRUE(frameWhere([&](const platform::StreamFrame& frame) {
        return frame.area == client && blended(at(frame, body));
    })) << "the half-opaque window was not blended: "
        << std::hex << at(last, body).value_or(0);
}

// The stream tests run with shared memory only; the base suite's two-way parameter does not carry
// over to a derived fixture.
INSTANTIATE_TEST_SUITE_P(SharedMemory, X11FrameStreamTest, ::testing::Values(true));

} // namespace
} // namespace orbel
