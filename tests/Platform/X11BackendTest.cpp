/*
 * Runs the X11 services for windows, screens, desktops, the tray and the workspace against a
 * running X server and window manager, with Qt widgets as this program's windows and extra xcb
 * connections in the part of other clients. Server and window manager answer in their own time, so
 * their state is polled with waitFor, while the program's own timers run on a simulated clock that
 * the tests move by hand. Where answers are kept between reads, the tests count the requests sent
 * on the shared connection: none while nothing changes, and a new answer once a change has
 * arrived.
 */
#include "OrbelCore/DockPresence.h"
#include "OrbelCore/OrbelToast.h"
#include "Platform/Linux/LinuxApplication.h"
#include "Platform/Linux/LinuxFileManager.h"
#include "Platform/Linux/LinuxOwnWindows.h"
#include "Platform/Linux/LinuxScreens.h"
#include "Platform/Linux/LinuxWindows.h"
#include "Platform/Linux/LinuxWorkspace.h"
#include "Platform/Linux/TrayStatusItems.h"
#include "Platform/Linux/X11Atoms.h"
#include "Platform/Linux/X11Connection.h"
#include "Platform/Linux/X11EventStream.h"
#include "Platform/Linux/X11Spaces.h"
#include "Platform/Services.h"
#include "tests/support/WaitFor.h"
#include "tests/support/X11SimTest.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <poll.h>
#include <unistd.h>

namespace orbel {
namespace {

using namespace std::chrono_literals;
using platform::linuxbackend::X11Connection;

using test::waitFor;

// The real X11 services for windows, screens and the application, with the simulated clock.
class X11BackendTest : public test::X11SimTest {
protected:
    void SetUp() override {
        X11SimTest::SetUp();
        // A skip in the base class returns from the base's SetUp alone, so it has to be looked for
        // here before the fixture's services are used.
        if (IsSkipped())
            return;
        // Held by the fixture as well as by the service registry, so that tests can read its
        // activation policy directly.
        application = std::make_shared<platform::linuxbackend::LinuxApplication>(ownWindows, sim.log,
                                                                                 "br.com.tavrin.orbel.test");
        platform::Services::set<platform::Application>(application);
        platform::Services::set<platform::Windows>(
            std::make_shared<platform::linuxbackend::LinuxWindows>(sim.log));
    }

    bool hasState(QWidget* widget, xcb_atom_t atom) {
        // winId() creates the native window if the widget has none yet, so this can be asked
        // before the first show.
        const auto states = x11->windowStates(static_cast<xcb_window_t>(widget->winId()));
        return std::find(states.begin(), states.end(), atom) != states.end();
    }
    bool overrideRedirect(QWidget* widget) {
        auto* reply = xcb_get_window_attributes_reply(
            x11->connection(),
            xcb_get_window_attributes(x11->connection(), static_cast<xcb_window_t>(widget->winId())),
            nullptr);
        // A failed request gives a null reply, which counts as false here. The reply belongs to
        // the caller and is released with free, which accepts null.
        const bool result = reply && reply->override_redirect;
        std::free(reply);
        return result;
    }
    QWidget* toastWindow() {
        // The toast's window is found by its object name; the result is null while no top-level
        // widget bears it.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == "orbelToast")
                return widget;
        }
        return nullptr;
    }

    std::shared_ptr<platform::linuxbackend::LinuxApplication> application;
};

TEST_F(X11BackendTest, AToastShowsCentredNearTheBottomWithoutTakingFocusAndThenHides) {
    QWidget editor;
    editor.setWindowTitle("Editor");
    editor.resize(400, 300);
    editor.show();
    editor.activateWindow();
    // The editor has to hold the focus before the toast comes, or the later check could not tell
    // whether the toast took it.
    ASSERT_TRUE(waitFor([&] { return x11->activeWindow() == static_cast<xcb_window_t>(editor.winId()); }));

    // The 1.6 seconds are matched by the 1600 ms the simulated clock is advanced by below.
    context().toast().show("Link copiado", "link", std::nullopt, 1.6);
    QWidget* toast = toastWindow();
    ASSERT_NE(toast, nullptr);
    ASSERT_TRUE(waitFor(
        [&] { return toast->isVisible() && x11->isMapped(static_cast<xcb_window_t>(toast->winId())); }));

    // If the pointer is on no known screen, the main one is used. The visible frame is in screen
    // space, with y up, so it goes through toQt before it is compared with a widget's geometry.
    const auto screen = screens->screenUnderPointer() ? screens->screenUnderPointer() : screens->mainScreen();
    ASSERT_TRUE(screen);
    const QRect qtVisible = screens->toQt(screen->visibleFrame);
    const QRect geometry = toast->geometry();
    // Edges are compared as y + height because QRect::bottom() is one less than that. In a visible
    // area from 0 to 1000 the toast has to end at 910.
    EXPECT_EQ(geometry.y() + geometry.height(), qtVisible.y() + qtVisible.height() - 90);
    // QRect::center() is in whole pixels, so an odd and an even width may have centres one pixel
    // apart.
    EXPECT_NEAR(geometry.center().x(), qtVisible.center().x(), 1);
    EXPECT_GE(geometry.width(), 160);
    EXPECT_LE(geometry.width(), 520);
    // The window manager leaves an override-redirect window alone: it neither places it nor gives
    // it the focus.
    EXPECT_TRUE(overrideRedirect(toast));
    EXPECT_EQ(x11->activeWindow(), static_cast<xcb_window_t>(editor.winId())) << "the toast took the focus";

    sim.scheduler->advance(1600ms); // the fade-out starts; it runs on the real animation clock
    EXPECT_TRUE(waitFor([&] { return !toast->isVisible(); }));
}

TEST_F(X11BackendTest, TheAccessoryPolicyKeepsOurWindowsOutOfTheTaskbar) {
    auto* ewmh = x11->ewmh();
    QWidget settings;
    settings.setWindowTitle("Ajustes");
    settings.resize(500, 400);
    context().dockPresence().start();
    // The coming window is announced before it is shown, and the presence is refreshed after. The
    // policy is checked straight away, as it is this program's own state; the taskbar state passes
    // through the window manager and is waited for.
    context().dockPresence().noteWillOpenWindow();
    settings.show();
    context().dockPresence().refresh();
    EXPECT_EQ(application->activationPolicy(), platform::ActivationPolicy::regular);
    // Without this wait the missing skip-taskbar state might be that of a window not yet mapped,
    // and would prove nothing.
    ASSERT_TRUE(waitFor([&] { return x11->isMapped(static_cast<xcb_window_t>(settings.winId())); }));
    EXPECT_TRUE(waitFor([&] { return !hasState(&settings, ewmh->_NET_WM_STATE_SKIP_TASKBAR); }));

    // The window stays open while the mode changes, so the state has to reach a window that is
    // already mapped.
    context().dockPresence().setMode(DockPresence::Mode::never);
    EXPECT_TRUE(waitFor([&] { return hasState(&settings, ewmh->_NET_WM_STATE_SKIP_TASKBAR); }));
    // Read without a wait: the pager state is expected to be there as soon as the taskbar state
    // is.
    EXPECT_TRUE(hasState(&settings, ewmh->_NET_WM_STATE_SKIP_PAGER));

    // A window shown while we are an accessory is kept out from its first mapping.
    QWidget second;
    second.setWindowTitle("Editor");
    second.resize(300, 200);
    second.show();
    ASSERT_TRUE(waitFor([&] { return x11->isMapped(static_cast<xcb_window_t>(second.winId())); }));
    EXPECT_TRUE(waitFor([&] { return hasState(&second, ewmh->_NET_WM_STATE_SKIP_TASKBAR); }));

    context().dockPresence().setMode(DockPresence::Mode::withWindows);
    EXPECT_TRUE(waitFor([&] { return !hasState(&settings, ewmh->_NET_WM_STATE_SKIP_TASKBAR); }));

    // Closing every window gives the accessory policy back once the event has been handled.
    settings.close();
    second.close();
    // What the closes queued on the simulated scheduler runs when the test drains it.
    sim.scheduler->drain();
    EXPECT_EQ(application->activationPolicy(), platform::ActivationPolicy::accessory);
}

TEST_F(X11BackendTest, TheFrontmostWindowsFullScreenStateIsRead) {
    platform::linuxbackend::LinuxWindows windows(sim.log);
    QWidget window;
    window.setWindowTitle("Apresentação");
    window.showFullScreen();
    window.activateWindow();
    const qint64 pid = ::getpid();
    // The test's own process is the one asked about, so its window has to be in front before the
    // focused window means anything.
    ASSERT_TRUE(waitFor([&] { return windows.frontmostApplicationPid() == pid; }));
    // The answer is an optional: an empty one equals neither true nor false, so these waits go on
    // until there is a definite answer.
    EXPECT_TRUE(waitFor([&] { return windows.isFullScreen(pid, platform::AppWindowRole::focused) == true; }));
    // The main window is read from the window manager's client list, which may be told later.
    EXPECT_TRUE(waitFor([&] { return windows.isFullScreen(pid, platform::AppWindowRole::main) == true; }));
    // For a process without windows the answer is empty, which is not the same as "not full
    // screen".
    EXPECT_EQ(windows.isFullScreen(pid + 100000, platform::AppWindowRole::focused), std::nullopt);

    window.showNormal();
    EXPECT_TRUE(
        waitFor([&] { return windows.isFullScreen(pid, platform::AppWindowRole::focused) == false; }));
}

// The application in front is told by the active window's own class, not by its process alone.
TEST_F(X11BackendTest, TheFrontmostApplicationIsTheActiveWindowsApplication) {
    // A data directory of the test's own holds a single desktop entry, so the result does not
    // depend on the applications installed. Its StartupWMClass is what ties the window to the
    // entry.
    QTemporaryDir data;
    QDir().mkpath(data.path() + "/applications");
    QFile entry(data.path() + "/applications/org.example.Sample.desktop");
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Amostra\nExec=sample\nStartupWMClass=OrbelSample\n");
    entry.close();
    platform::linuxbackend::LinuxWorkspace::Options options;
    options.dataDirectories = {data.path()};
    platform::linuxbackend::LinuxWorkspace workspace(options);

    QWidget window;
    window.show();
    const auto id = static_cast<xcb_window_t>(window.winId());
    // WM_CLASS is two null-terminated strings, the instance and then the class. sizeof counts both
    // nulls, 12 + 1 + 11 + 1 = 25 bytes, where a string length would stop after the first 12.
    const char wmClass[] = "orbel-sample\0OrbelSample";
    // Replaces the class the window got when winId() created it.
    xcb_change_property(x11->connection(), XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        sizeof(wmClass), wmClass);
    // xcb buffers requests; the flush sends the new class out before the window is activated and
    // looked up.
    xcb_flush(x11->connection());
    window.activateWindow();
    ASSERT_TRUE(waitFor([&] { return x11->activeWindow() == id; }));

    const auto front = workspace.frontmostApplication();
    ASSERT_TRUE(front.has_value());
    // The identity is the entry's file name without its suffix and the name comes from inside the
    // entry, while the pid is that of the process that owns the window.
    EXPECT_EQ(front->identity, "org.example.Sample");
    EXPECT_EQ(front->name, "Amostra");
    EXPECT_EQ(front->pid, ::getpid());
    EXPECT_EQ(front->appPath, entry.fileName());
}

// The file manager's windows are named by their object path, the active one first.
TEST_F(X11BackendTest, TheFileManagersWindowsAreReadFrontFirst) {
    QWidget first;
    QWidget second;
    const xcb_atom_t objectPath =
        platform::linuxbackend::internAtom(x11->connection(), "_GTK_WINDOW_OBJECT_PATH");
    const xcb_atom_t utf8 = platform::linuxbackend::internAtom(x11->connection(), "UTF8_STRING");
    int number = 0;
    // The two widgets pass for file manager windows by bearing the object path property. The
    // numbers follow the loop: 1 for `first`, 2 for `second`.
    for (QWidget* window : {&first, &second}) {
        window->show();
        const QByteArray path = QString("/org/gnome/Nautilus/window/%1").arg(++number).toUtf8();
        xcb_change_property(x11->connection(), XCB_PROP_MODE_REPLACE,
                            static_cast<xcb_window_t>(window->winId()), objectPath, utf8, 8,
                            static_cast<std::uint32_t>(path.size()), path.constData());
    }
    xcb_flush(x11->connection());
    using platform::linuxbackend::LinuxFileManager;
    // `first` is brought forward twice, so an order fixed by creation or by the first activation
    // would fail one of the rounds.
    for (QWidget* front : {&first, &second, &first}) {
        front->activateWindow();
        const auto id = static_cast<xcb_window_t>(front->winId());
        ASSERT_TRUE(waitFor([&] { return x11->activeWindow() == id; }));
        const QString expected = QString("/org/gnome/Nautilus/window/%1").arg(front == &first ? 1 : 2);
        // Both once the window manager lists them, the active one first.
        QStringList order;
        // The activation and the window list may arrive at different times, so both are polled
        // together. `order` lives outside the lambda so that a failure can print the last reading.
        EXPECT_TRUE(waitFor([&] {
            order = LinuxFileManager::x11WindowsFrontFirst();
            return order.size() == 2 && order.first() == expected;
        })) << order.join(", ").toStdString();
    }
}

TEST_F(X11BackendTest, ClosingAndMinimisingOurWindowsAreReported) {
    std::vector<std::pair<platform::OwnWindowEvent, QWidget*>> events;
    // The callback writes to `events` by reference, so the list is declared before the observation
    // and outlives it. The window, declared last, is destroyed while both still exist.
    auto observation =
        ownWindows->observe([&](platform::OwnWindowEvent e, QWidget* w) { events.emplace_back(e, w); });
    QWidget window;
    window.setWindowTitle("Ajustes");
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(waitFor([&] { return x11->isMapped(static_cast<xcb_window_t>(window.winId())); }));

    // The widget is compared as well as the event, since other windows of this program may report
    // too.
    auto seen = [&](platform::OwnWindowEvent event) {
        return std::any_of(events.begin(), events.end(),
                           [&](const auto& e) { return e.first == event && e.second == &window; });
    };
    window.showMinimized();
    EXPECT_TRUE(waitFor([&] { return seen(platform::OwnWindowEvent::miniaturised); }));
    EXPECT_FALSE(seen(platform::OwnWindowEvent::willClose)) << "minimising is not closing";
    // The state has to show in the list of windows too, for a caller that did not observe the
    // event.
    const auto listed = ownWindows->windows();
    const auto it =
        std::find_if(listed.begin(), listed.end(), [&](const auto& w) { return w.widget == &window; });
    ASSERT_NE(it, listed.end());
    EXPECT_TRUE(it->miniaturised);

    window.showNormal();
    EXPECT_TRUE(waitFor([&] { return seen(platform::OwnWindowEvent::deminiaturised); }));
    window.close();
    // No wait here: the close is expected to be reported before close() returns, whereas
    // minimising has to come back from the window manager.
    EXPECT_TRUE(seen(platform::OwnWindowEvent::willClose));
}

// A window manager may drop the maximised state before it gives the window its own size back
// (openbox does): the frame the window was given back is told only once it has been resized. The
// manager here is the test's own connection, for a window no real manager looks after.
TEST_F(X11BackendTest, AMaximisedWindowIsToldLetGoOnceTheManagerHasResizedItNotWhenTheStateGoes) {
    auto* ewmh = x11->ewmh();
    xcb_window_t root = 0;
    xcb_connection_t* manager = platform::linuxbackend::X11EventStream::connectToDisplay(root);
    ASSERT_NE(manager, nullptr);
    // The guard closes the connection on a failed ASSERT too, and the server then destroys the
    // window created on it.
    const auto disconnect = qScopeGuard([manager] { xcb_disconnect(manager); });
    const std::uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(manager, root, XCB_CW_EVENT_MASK, &rootMask);
    const xcb_window_t window = xcb_generate_id(manager);
    // Override-redirect keeps the real window manager away, so the order of state change and
    // resize is the test's alone to decide.
    const std::uint32_t overrideRedirect = 1;
    xcb_create_window(manager, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1000, 700, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                      &overrideRedirect);
    // Maximised means both directions at once, hence two atoms.
    const xcb_atom_t maximized[] = {ewmh->_NET_WM_STATE_MAXIMIZED_VERT, ewmh->_NET_WM_STATE_MAXIMIZED_HORZ};
    xcb_change_property(manager, XCB_PROP_MODE_REPLACE, window, ewmh->_NET_WM_STATE, XCB_ATOM_ATOM, 32, 2,
                        maximized);
    xcb_map_window(manager, window);
    // A round trip used as a barrier: the server answers in order, so once this reply is in, the
    // window, its state and its mapping exist for the other connection to read.
    std::free(xcb_get_input_focus_reply(manager, xcb_get_input_focus(manager), nullptr));
    platform::linuxbackend::LinuxWindows windows(sim.log);
    ASSERT_TRUE(windows.isMaximized(window));

    // Kept apart from `frame`, because the callback's argument can be empty and an empty frame
    // would look like no call at all.
    bool told = false;
    std::optional<QRectF> frame;
    windows.unmaximize(window, [&](std::optional<QRectF> given) {
        told = true;
        frame = given;
    });
    const auto askedToLetGo = [&] {
        // Takes what has arrived without blocking, so waitFor can call it again and again.
        // Unrelated events are dropped on the way.
        while (xcb_generic_event_t* event = xcb_poll_for_event(manager)) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            // The top bit marks an event sent by a client: a client message arrives as 161 (128 +
            // 33) and the mask brings it back to 33. The type is tested first, as the other fields
            // hold for that type alone, and all of it is read before the event is freed.
            const bool asked = (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
                               message->window == window && message->type == ewmh->_NET_WM_STATE;
            std::free(event);
            if (asked)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(waitFor(askedToLetGo));
    // A list of no atoms clears the state while the window still measures 1000 by 700, which is
    // the moment between the manager's two steps.
    xcb_change_property(manager, XCB_PROP_MODE_REPLACE, window, ewmh->_NET_WM_STATE, XCB_ATOM_ATOM, 32, 0,
                        nullptr);
    // Once the server has taken the change, the watch has been sent it.
    std::free(xcb_get_input_focus_reply(manager, xcb_get_input_focus(manager), nullptr));
    // Something that must not happen cannot be waited for, so the event loop is run twice to give
    // a premature call its chance.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(told) << "told with the window still at its maximised size";

    // The values follow the order of the mask's bits: x, y, width, height.
    const std::uint32_t ownFrame[] = {100, 120, 400, 300};
    xcb_configure_window(manager, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         ownFrame);
    xcb_flush(manager);
    ASSERT_TRUE(waitFor([&] { return told; }));
    EXPECT_EQ(frame, QRectF(100, 120, 400, 300));
}

TEST_F(X11BackendTest, AWindowBroughtForwardComesToTheCurrentDesktopAndKeepsItsFrame) {
    auto* ewmh = x11->ewmh();
    QWidget window;
    window.setWindowTitle("Ajustes");
    platform::WindowTraits traits;
    // This trait is what the last part of the test relies on: the window comes to the desktop in
    // use instead of staying where it was.
    traits.moveToActiveDesktop = true;
    ownWindows->configure(&window, traits);
    ownWindows->setFrameAutosaveName(&window, "X11Test");
    ownWindows->setFrame(&window, QRectF(100, 100, 500, 400));
    ownWindows->makeKeyAndOrderFront(&window);
    const auto id = static_cast<xcb_window_t>(window.winId());
    ASSERT_TRUE(waitFor([&] { return x11->isMapped(id) && x11->activeWindow() == id; }));

    // Moving the window keeps its frame under the name.
    window.move(window.x() + 40, window.y() + 30);
    // Read back through the service, since move() takes Qt's coordinates and the saved text uses
    // the service's own. The size has to stay 500 by 400.
    const QRectF moved = ownWindows->frame(&window);
    EXPECT_TRUE(waitFor([&] {
        return context().standardDefaults()->string("NSWindow Frame X11Test") ==
               QString("%1 %2 500 400").arg(moved.x()).arg(moved.y());
    }));
    // A second widget takes the frame by name alone, which shows that it comes from what was saved
    // and not from the first window.
    QWidget again;
    ASSERT_TRUE(ownWindows->restoreFrame(&again, "X11Test"));
    EXPECT_EQ(ownWindows->frame(&again), moved);

    std::uint32_t desktops = 0;
    // The frame checks have run by now; the rest needs a second desktop to send the window to. A
    // failed query skips it as well.
    if (!xcb_ewmh_get_number_of_desktops_reply(ewmh, xcb_ewmh_get_number_of_desktops(ewmh, 0), &desktops,
                                               nullptr) ||
        desktops < 2)
        GTEST_SKIP() << "the window manager has one desktop";
    // Asks anew at each call, because the window manager moves the window some time after the
    // request.
    auto desktopOf = [&] {
        std::uint32_t desktop = 0;
        xcb_ewmh_get_wm_desktop_reply(ewmh, xcb_ewmh_get_wm_desktop(ewmh, id), &desktop, nullptr);
        return desktop;
    };
    std::uint32_t current = 0;
    ASSERT_TRUE(
        xcb_ewmh_get_current_desktop_reply(ewmh, xcb_ewmh_get_current_desktop(ewmh, 0), &current, nullptr));
    // The remainder wraps round: with four desktops, 3 is followed by 0.
    const std::uint32_t other = (current + 1) % desktops;
    // Only the window is sent away. `current` was read before that, so the final check requires
    // the window to come back to that desktop.
    xcb_ewmh_request_change_wm_desktop(ewmh, 0, id, other, XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
    xcb_flush(x11->connection());
    ASSERT_TRUE(waitFor([&] { return desktopOf() == other; }));
    ownWindows->makeKeyAndOrderFront(&window);
    EXPECT_TRUE(waitFor([&] { return desktopOf() == current; }));
}

// Counts the paints of one widget.
class PaintCounter : public QObject {
public:
    // The counter owns neither the widget nor the number, which has to outlive it. As a QObject it
    // stops filtering once it is destroyed.
    PaintCounter(QWidget* widget, int& paints) : m_paints(paints) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++m_paints;
        // False passes the event on, so the widget still paints itself.
        return false;
    }

private:
    int& m_paints;
};

// The number of requests `read` sends on the connection the desktops are read through.
std::uint32_t requestsDuring(xcb_connection_t* connection, const std::function<void()>& read) {
    // Each request takes the next sequence number, so two no-operations bracket the read. If the
    // first is 10 and the second 11, the result is 0; if the second is 14, three requests went out
    // between them. Whatever else uses this connection during the read is counted too.
    const std::uint32_t before = xcb_no_operation(connection).sequence;
    read();
    return xcb_no_operation(connection).sequence - before - 1;
}

TEST_F(X11BackendTest, TheDesktopsAreAskedOnceThenFollowTheWindowManagerWithoutAskingAgain) {
    platform::linuxbackend::X11Spaces spaces(sim.log);
    const auto first = spaces.displays();
    ASSERT_EQ(first.size(), 1u);
    if (first.front().spaces.size() < 2)
        GTEST_SKIP() << "the window manager has one desktop";

    // Read again and again while nothing changes: the server is not asked.
    EXPECT_EQ(requestsDuring(x11->connection(),
                             [&] {
                                 for (int i = 0; i < 5; ++i) {
                                     const auto again = spaces.displays();
                                     // A failed ASSERT leaves the lambda alone, not the test; it
                                     // guards the front() calls after it.
                                     ASSERT_EQ(again.size(), 1u);
                                     EXPECT_EQ(again.front().spaces, first.front().spaces);
                                     EXPECT_EQ(again.front().current, first.front().current);
                                 }
                             }),
              0u);

    // Another client switches the desktop. Read before this program's event loop has run: the
    // answer is already the new desktop, never the one kept from before.
    xcb_window_t root = 0;
    xcb_connection_t* other = platform::linuxbackend::X11EventStream::connectToDisplay(root);
    ASSERT_TRUE(other);
    const xcb_atom_t current = platform::linuxbackend::internAtom(other, "_NET_CURRENT_DESKTOP");
    // Changes to the root's properties are subscribed to before the switch is requested, so its
    // notification cannot slip past. The checked form waits for the server and returns null or an
    // error to free.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    std::free(xcb_request_check(other,
                                xcb_change_window_attributes_checked(other, root, XCB_CW_EVENT_MASK, &mask)));
    const std::uint64_t was = first.front().current;
    // Desktops count from 1 here and from 0 in the message. With four of them, 2 is followed by 3,
    // sent as 2, and 4 wraps to 1, sent as 0.
    const std::uint64_t next = was % first.front().spaces.size() + 1;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = root;
    message.type = current;
    message.data.data32[0] = std::uint32_t(next - 1);
    // The message goes to the root with the substructure masks, which is how a window manager
    // receives requests from other clients.
    xcb_send_event(other, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(other);
    bool switched = false;
    pollfd socket{xcb_get_file_descriptor(other), POLLIN, 0};
    // Waits on the other connection's socket and not with waitFor, which could let this program
    // take in the change early. Five seconds of silence end the loop.
    while (!switched && ::poll(&socket, 1, 5000) > 0) {
        // Events already read into xcb's queue no longer make the socket readable, so the queue is
        // emptied before the next poll.
        while (xcb_generic_event_t* event = xcb_poll_for_event(other)) {
            // Once true it stays true, while the remaining events are still taken and freed.
            switched = switched || ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                                    reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == current);
            std::free(event);
        }
    }
    xcb_disconnect(other);
    ASSERT_TRUE(switched) << "the window manager did not switch the desktop";
    // Our own connection hears of the change after the other client did: wait for it there.
    auto now = spaces.displays();
    EXPECT_TRUE(waitFor([&] {
        now = spaces.displays();
        return now.size() == 1 && now.front().current == next;
    })) << "the desktops still read " << (now.empty() ? -1 : int(now.front().current));

    // Once the change is read, the new answer is kept in its turn.
    ASSERT_TRUE(
        waitFor([&] { return requestsDuring(x11->connection(), [&] { now = spaces.displays(); }) == 0; }));
    EXPECT_EQ(now.front().current, next);

    // Back where the other suites expect it.
    platform::SpaceSwitch back;
    // The switch takes a desktop counted from 0, the displays report it counted from 1.
    back.to = int(was - 1);
    spaces.post(back);
    EXPECT_TRUE(waitFor([&] { return spaces.displays().front().current == was; }));
}

// Another client's window at the top-left corner of the root, mapped at once.
xcb_window_t mapClientWindow(xcb_connection_t* connection, xcb_window_t root, QSize size, bool dock) {
    // The window belongs to the connection given and goes when that connection is closed.
    const xcb_window_t window = xcb_generate_id(connection);
    // No attribute is set, override-redirect included, so the window manager treats it as an
    // ordinary client.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, 0, 0, std::uint16_t(size.width()),
                      std::uint16_t(size.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0,
                      nullptr);
    if (dock) {
        // The type is set before the window is mapped, since that is when a window manager decides
        // how to treat it.
        const xcb_atom_t type = platform::linuxbackend::internAtom(connection, "_NET_WM_WINDOW_TYPE");
        const xcb_atom_t dockType =
            platform::linuxbackend::internAtom(connection, "_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, type, XCB_ATOM_ATOM, 32, 1, &dockType);
    }
    xcb_map_window(connection, window);
    xcb_flush(connection);
    return window;
}

// Keeps `top` pixels along the top edge of the root, over its whole width.
void setTopStrut(xcb_connection_t* connection, xcb_window_t window, std::uint32_t top,
                 std::uint32_t rootWidth) {
    const xcb_atom_t partial = platform::linuxbackend::internAtom(connection, "_NET_WM_STRUT_PARTIAL");
    // The first four values are the room kept at the left, right, top and bottom; four pairs of
    // start and end follow in the same order. The top's pair sits at 8 and 9 and its end is
    // inclusive: 1919 for a root 1920 wide.
    const std::uint32_t strut[12] = {0, 0, top, 0, 0, 0, 0, 0, 0, rootWidth - 1, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, partial, XCB_ATOM_CARDINAL, 32, 12, strut);
    xcb_flush(connection);
}

bool runs(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // False if the program did not start, took more than ten seconds, crashed or returned an error
    // code. The exit status means something once it has finished, so that is tested first.
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

TEST_F(X11BackendTest, TheScreensAreReadOnceThenFollowStrutsPanelsAndMonitorsWithoutAskingAgain) {
    const auto first = screens->screens();
    ASSERT_EQ(first.size(), 1u);
    const QRectF whole = first.front().visibleFrame;
    const auto visible = [&] { return screens->screens().front().visibleFrame; };
    // The pointer's followers ask at every move: while nothing changes the server is not asked.
    EXPECT_EQ(requestsDuring(x11->connection(),
                             [&] {
                                 for (int i = 0; i < 5; ++i)
                                     EXPECT_EQ(visible(), whole);
                             }),
              0u);

    xcb_window_t root = 0;
    xcb_connection_t* other = platform::linuxbackend::X11EventStream::connectToDisplay(root);
    ASSERT_TRUE(other);
    // Struts and X windows are measured in the server's pixels, screen frames in scaled units: a
    // frame 960 wide at scale 2 is 1920 pixels.
    const auto rootWidth = std::uint32_t(first.front().frame.width() * first.front().scale);
    const auto rootHeight = std::uint32_t(first.front().frame.height() * first.front().scale);
    // Screen space has y up: what the top keeps comes off the visible frame's height, what the
    // bottom keeps off its height and its bottom edge.
    const auto keptAtTopAndBottom = [&](double top, double bottom) {
        // For a whole frame starting at 0 and 1000 high, 50 at the top and 20 at the bottom leave
        // a height of 930 starting at 20.
        const QRectF now = visible();
        return now.height() == whole.height() - top - bottom && now.y() == whole.y() + bottom;
    };

    // A window that keeps a strut comes, then keeps more.
    const xcb_window_t bar = mapClientWindow(other, root, QSize(200, 30), false);
    setTopStrut(other, bar, 30, rootWidth);
    EXPECT_TRUE(waitFor([&] { return keptAtTopAndBottom(30, 0); })) << "a strut came";
    setTopStrut(other, bar, 50, rootWidth);
    EXPECT_TRUE(waitFor([&] { return keptAtTopAndBottom(50, 0); })) << "a strut grew";

    // A panel that keeps no room, as a tray host, lies along the bottom, then grows.
    const xcb_window_t tray = mapClientWindow(other, root, QSize(100, 20), true);
    const auto placeTray = [&](std::uint32_t height) {
        // The top edge moves up as the height grows, so the panel keeps touching the bottom of the
        // root.
        const std::uint32_t frame[] = {0, rootHeight - height, 100, height};
        xcb_configure_window(other, tray,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             frame);
        xcb_flush(other);
    };
    placeTray(20);
    EXPECT_TRUE(waitFor([&] { return keptAtTopAndBottom(50, 20); })) << "a panel came";
    placeTray(40);
    EXPECT_TRUE(waitFor([&] { return keptAtTopAndBottom(50, 40); })) << "a panel grew";

    // Nothing is withdrawn beforehand: the room has to come back from the windows' destruction
    // alone.
    xcb_destroy_window(other, tray);
    xcb_destroy_window(other, bar);
    xcb_flush(other);
    EXPECT_TRUE(waitFor([&] { return visible() == whole; })) << "the panels went";
    xcb_disconnect(other);

    // The screen is cut into two monitors, then made whole again.
    const int half = int(first.front().frame.width()) / 2;
    const int height = int(first.front().frame.height());
    // xrandr takes each length as pixels/millimetres, then the offset. This monitor is tied to no
    // output; the other one takes the output named `screen`.
    ASSERT_TRUE(runs("xrandr",
                     {"--setmonitor", "right", QString("%1/100x%2/100+%1+0").arg(half).arg(height), "none"}));
    ASSERT_TRUE(runs("xrandr",
                     {"--setmonitor", "left", QString("%1/100x%2/100+0+0").arg(half).arg(height), "screen"}));
    // The result is kept and the monitors are deleted before it is checked, so that a failure does
    // not leave the screen cut for the tests after this one.
    const bool cut = waitFor([&] { return screens->screens().size() == 2; });
    runs("xrandr", {"--delmonitor", "right"});
    runs("xrandr", {"--delmonitor", "left"});
    EXPECT_TRUE(cut) << "a monitor came";
    EXPECT_TRUE(waitFor([&] { return screens->screens().size() == 1; })) << "the monitor went";
}

TEST_F(X11BackendTest, OurDockedTrayIconIsKnownWithoutAskingTheServerWhereItLies) {
    if (QStandardPaths::findExecutable("trayer").isEmpty())
        GTEST_SKIP() << "trayer is not installed";
    QProcess tray;
    tray.setStandardOutputFile(QProcess::nullDevice());
    tray.setStandardErrorFile(QProcess::nullDevice());
    tray.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24"});
    ASSERT_TRUE(tray.waitForStarted(5000));
    // The tray host owns this selection while it runs, so an owner means that icons created from
    // here on find a tray.
    const xcb_atom_t selection = platform::linuxbackend::internAtom(x11->connection(), "_NET_SYSTEM_TRAY_S0");
    ASSERT_TRUE(waitFor(
        [&] {
            auto* reply = xcb_get_selection_owner_reply(
                x11->connection(), xcb_get_selection_owner(x11->connection(), selection), nullptr);
            const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
            std::free(reply);
            return owned;
        },
        10000));

    int reads = 0;
    // The reader handed in still grabs the real screen but counts its calls, which is how the test
    // sees when the background is read.
    platform::linuxbackend::TrayStatusItems items(screens, [&reads](QScreen& screen, const QRect& area) {
        ++reads;
        return screen.grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    });
    // Two icons, so each sees the other's paints too; template pictures follow the tray's colours.
    std::vector<std::unique_ptr<platform::StatusItem>> icons;
    for (int i = 0; i < 2; ++i) {
        QPixmap mark(16, 16);
        mark.fill(Qt::transparent);
        // The temporary painter ends with this statement, so the picture is finished before the
        // icon is made from it.
        QPainter(&mark).fillRect(4, 4, 8, 8, Qt::black);
        QIcon icon(mark);
        icon.setIsMask(true);
        icons.push_back(items.createItem());
        icons.back()->setIcon(icon);
    }
    // Until the tray has laid the two out apart, it is asked where each lies.
    ASSERT_TRUE(waitFor(
        [&] { return icons[0]->window() && icons[1]->window() && icons[0]->window() != icons[1]->window(); },
        10000));
    QWidget* first = icons[0]->window();
    QWidget* second = icons[1]->window();

    // Ten lookups send nothing: once the two windows have been told apart, the answer is
    // remembered.
    EXPECT_EQ(requestsDuring(x11->connection(),
                             [&] {
                                 for (int i = 0; i < 5; ++i) {
                                     EXPECT_EQ(icons[0]->window(), first);
                                     EXPECT_EQ(icons[1]->window(), second);
                                 }
                             }),
              0u);

    // A new picture of ours repaints the icon without reading the tray's background again; a
    // repaint the tray asks for (here, giving the icon another size) reads it.
    int paints = 0;
    PaintCounter counter(first, paints);
    // Waiting for a paint after the cause matters most where no read is expected: otherwise the
    // count could be compared before the repaint had happened.
    const auto repaintBy = [&](const std::function<void()>& cause) {
        const int before = paints;
        cause();
        EXPECT_TRUE(waitFor([&] { return paints > before; }));
    };
    // The first paint since the icon was told apart reads the background.
    repaintBy([&] { icons[0]->setTitle("10 GB"); });
    ASSERT_TRUE(waitFor([&] { return reads > 0; }));
    for (const char* title : {"11 GB", "12 GB"}) {
        // Taken anew for each title, so a single extra read shows up under the title that caused
        // it.
        const int before = reads;
        repaintBy([&] { icons[0]->setTitle(title); });
        EXPECT_EQ(reads, before) << title;
    }
    const int before = reads;
    const std::uint32_t size[] = {std::uint32_t(first->width() + 2), std::uint32_t(first->height() + 2)};
    // Sent to the server and not through QWidget::resize(), so it reaches the icon as a resize by
    // the tray would.
    xcb_configure_window(x11->connection(), xcb_window_t(first->winId()),
                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    xcb_flush(x11->connection());
    EXPECT_TRUE(waitFor([&] { return reads > before; }));
    // The icons are removed while the tray that holds them is still running.
    icons.clear();
    tray.terminate();
    tray.waitForFinished(5000);
}

TEST_F(X11BackendTest, OurDropDownPanelOpensAboveOurShelfStripThatTheWindowManagerDoesNotManage) {
    // Bottom to top, as the server stacks the root's children.
    auto stackingIndex = [&](QWidget* widget) {
        // A managed window may sit inside a frame of the window manager's, and the root's children
        // then include the frame and not the window. The lookup of the top-level parent works for
        // both cases.
        const xcb_window_t top = x11->topLevelOf(static_cast<xcb_window_t>(widget->winId()));
        auto* tree =
            xcb_query_tree_reply(x11->connection(), xcb_query_tree(x11->connection(), x11->root()), nullptr);
        const xcb_window_t* children = xcb_query_tree_children(tree);
        const auto count = xcb_query_tree_children_length(tree);
        // The children lie inside the reply's memory, so the position is worked out before the
        // reply is freed.
        const auto at = std::find(children, children + count, top) - children;
        std::free(tree);
        // -1 stands for a window that is not among the root's children.
        return at < count ? int(at) : -1;
    };
    QWidget strip;
    platform::WindowTraits stripTraits;
    stripTraits.kind = platform::WindowKind::panel;
    stripTraits.titled = false;
    // The strip is on the floating level and the panel below on the pop-up menu level; that
    // difference, not the order of opening, has to decide which lies on top.
    stripTraits.level = platform::WindowLevel::floating;
    stripTraits.mayGoOffScreen = true;
    stripTraits.nonActivating = true;
    ownWindows->configure(&strip, stripTraits);
    ownWindows->setFrame(&strip, QRectF(200, 0, 200, 400));

    QWidget panel;
    platform::WindowTraits panelTraits;
    panelTraits.kind = platform::WindowKind::panel;
    panelTraits.titled = false;
    panelTraits.level = platform::WindowLevel::popUpMenu;
    panelTraits.nonActivating = true;
    ownWindows->configure(&panel, panelTraits);
    // Overlaps the strip, which spans 200 to 400 across, so the stacking order matters on the
    // screen.
    ownWindows->setFrame(&panel, QRectF(100, 100, 300, 300));

    ownWindows->orderFrontWithoutActivating(&panel);
    ASSERT_TRUE(waitFor([&] { return x11->isMapped(static_cast<xcb_window_t>(panel.winId())); }));
    // The strip comes while the panel is open, and then the panel is opened again over it.
    ownWindows->orderFrontWithoutActivating(&strip);
    ASSERT_TRUE(waitFor([&] { return x11->isMapped(static_cast<xcb_window_t>(strip.winId())); }));
    // The strip was raised last, so an order by time alone would put it above the panel.
    EXPECT_TRUE(waitFor([&] { return stackingIndex(&panel) > stackingIndex(&strip); }));
    ownWindows->orderOut(&panel);
    ownWindows->orderFrontWithoutActivating(&panel);
    EXPECT_TRUE(waitFor([&] { return stackingIndex(&panel) > stackingIndex(&strip); }));
    // Rules out a false pass: had the strip not been found, its -1 would lie below any panel that
    // was.
    EXPECT_GE(stackingIndex(&strip), 0);
}

} // namespace
} // namespace orbel
