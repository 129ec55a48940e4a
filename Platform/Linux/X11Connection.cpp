/*
 * Asks the X server and the window manager about windows, and changes them, over the connection Qt
 * already holds. The queries block for a round trip and turn a missing answer into nullopt, an
 * empty result or false, so callers never see an X error. Changes are only queued by xcb, which is
 * why the methods making them end in a flush. State and desktop changes first ask isMapped: a
 * mapped window is changed by a request to the window manager, an unmapped one by writing its
 * property directly.
 */
#include "X11Connection.h"

#include "X11Restack.h"
#include "XcbReply.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace orbel::platform::linuxbackend {

namespace {
// The _NET_WM_DESKTOP value by which EWMH marks a window as shown on all desktops; it is not a
// desktop index.
constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;
} // namespace

// A call made before the application object exists, or on a platform without the X11 interface,
// returns nullptr and stores nothing, so a later call tries again. Once made, the same object is
// returned each time. The connection inside stays Qt's and is not closed here.
X11Connection* X11Connection::get() {
    // Made once Qt has its connection; the atoms live as long as the process.
    static X11Connection* shared = nullptr;
    if (!shared && qGuiApp) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (x11 && x11->connection())
            shared = new X11Connection(x11->connection(), 0);
    }
    return shared;
}

// The EWMH atoms must be in m_ewmh before any other method runs, since the xcb_ewmh calls take
// their atoms from it. The intern requests go out together and their replies are collected
// afterwards, which costs about one wait instead of one per atom.
X11Connection::X11Connection(xcb_connection_t* connection, int screenNumber)
    : m_connection(connection), m_screenNumber(screenNumber) {
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(m_connection, &m_ewmh);
    xcb_ewmh_init_atoms_replies(&m_ewmh, cookies, nullptr);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    m_root = it.data ? it.data->root : 0;
}

// The property can exist and still hold XCB_WINDOW_NONE, when no window is active; that counts as
// no answer, like a failed reply.
std::optional<xcb_window_t> X11Connection::activeWindow() {
    xcb_window_t window = 0;
    if (!xcb_ewmh_get_active_window_reply(&m_ewmh, xcb_ewmh_get_active_window(&m_ewmh, m_screenNumber),
                                          &window, nullptr) ||
        window == XCB_WINDOW_NONE)
        return std::nullopt;
    return window;
}

// The pid is what the client wrote on its own window, so a window without the property gives
// nullopt, and so does a pid of 0.
std::optional<qint64> X11Connection::windowPid(xcb_window_t window) {
    std::uint32_t pid = 0;
    if (!xcb_ewmh_get_wm_pid_reply(&m_ewmh, xcb_ewmh_get_wm_pid(&m_ewmh, window), &pid, nullptr) || pid == 0)
        return std::nullopt;
    return static_cast<qint64>(pid);
}

// Takes two steps, as EWMH lays down: the root names a check window kept by the window manager,
// and that window carries the name. Without a manager the first step already fails and the result
// is empty.
QString X11Connection::windowManagerName() {
    xcb_window_t check = 0;
    if (!xcb_ewmh_get_supporting_wm_check_reply(&m_ewmh, xcb_ewmh_get_supporting_wm_check(&m_ewmh, m_root),
                                                &check, nullptr) ||
        check == 0)
        return {};
    xcb_ewmh_get_utf8_strings_reply_t name;
    if (!xcb_ewmh_get_wm_name_reply(&m_ewmh, xcb_ewmh_get_wm_name(&m_ewmh, check), &name, nullptr))
        return {};
    // The property's bytes are not null-terminated, so the length is passed along. The text is
    // copied into the QString before the wipe frees the reply it points into.
    const QString result = QString::fromUtf8(name.strings, static_cast<qsizetype>(name.strings_len));
    xcb_ewmh_get_utf8_strings_reply_wipe(&name);
    return result;
}

std::vector<xcb_atom_t> X11Connection::windowStates(xcb_window_t window) {
    xcb_ewmh_get_atoms_reply_t states;
    if (!xcb_ewmh_get_wm_state_reply(&m_ewmh, xcb_ewmh_get_wm_state(&m_ewmh, window), &states, nullptr))
        return {};
    // The atoms belong to the reply, so they are copied out before it is wiped. An empty result
    // can mean no states or no answer.
    std::vector<xcb_atom_t> result(states.atoms, states.atoms + states.atoms_len);
    xcb_ewmh_get_atoms_reply_wipe(&states);
    return result;
}

std::vector<xcb_window_t> X11Connection::clientStacking() {
    xcb_ewmh_get_windows_reply_t windows;
    if (!xcb_ewmh_get_client_list_stacking_reply(
            &m_ewmh, xcb_ewmh_get_client_list_stacking(&m_ewmh, m_screenNumber), &windows, nullptr))
        return {};
    // Copied before the wipe for the same reason; the order of the property, bottom to top, is
    // kept.
    std::vector<xcb_window_t> result(windows.windows, windows.windows + windows.windows_len);
    xcb_ewmh_get_windows_reply_wipe(&windows);
    return result;
}

std::vector<xcb_window_t> X11Connection::rootStacking() {
    XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr), &std::free);
    if (!tree)
        return {};
    // This points into the reply's own memory, so the vector has to be built while `tree` is still
    // alive.
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return std::vector<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get()));
}

bool X11Connection::isMapped(xcb_window_t window) {
    XcbReply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window),
                                        nullptr),
        &std::free);
    // A window that is mapped but has an unmapped ancestor (XCB_MAP_STATE_UNVIEWABLE) counts as
    // mapped too. A window that no longer exists gives no reply and counts as unmapped.
    return reply && reply->map_state != XCB_MAP_STATE_UNMAPPED;
}

// Climbs one parent per round trip. For a client inside a frame, the first query gives the frame
// as parent, the second gives the root, and the frame is returned. If a query fails on the way,
// the last window reached is returned; the root itself has no parent and comes back unchanged.
xcb_window_t X11Connection::topLevelOf(xcb_window_t window) {
    for (;;) {
        XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr), &std::free);
        if (!tree || tree->parent == tree->root || tree->parent == XCB_NONE)
            return window;
        window = tree->parent;
    }
}

void X11Connection::stackBelow(xcb_window_t window, xcb_window_t sibling) {
    // The server reads the values in the order of the mask's bits, lowest first, so the sibling
    // has to stand before the stack mode.
    const std::uint32_t values[] = {sibling, XCB_STACK_MODE_BELOW};
    xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                         values);
    xcb_flush(m_connection);
}

bool X11Connection::grabKeyboard(xcb_window_t window) {
    // Keys meant for our other windows go to this one too, like a pop-up menu's.
    const bool ownerEvents = false;
    XcbReply<xcb_grab_keyboard_reply_t> reply(
        xcb_grab_keyboard_reply(m_connection,
                                xcb_grab_keyboard(m_connection, ownerEvents, window, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr),
        &std::free);
    // A reply alone is not success: the server also answers when it refuses the grab, and only the
    // status tells the two apart.
    return reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
}

void X11Connection::ungrabKeyboard() {
    xcb_ungrab_keyboard(m_connection, XCB_CURRENT_TIME);
    // Without the flush the release could stay in the output buffer, and the keyboard would remain
    // grabbed until something else is sent.
    xcb_flush(m_connection);
}

bool X11Connection::grabPointer(xcb_window_t window) {
    // Our other windows keep their own events, so each screen's window sees the pointer over it.
    const bool ownerEvents = true;
    // These events are reported to the grabbing window when the pointer is not over a window of
    // ours that takes them itself.
    const std::uint16_t events = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                 XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
                                 XCB_EVENT_MASK_LEAVE_WINDOW;
    XcbReply<xcb_grab_pointer_reply_t> reply(
        xcb_grab_pointer_reply(m_connection,
                               xcb_grab_pointer(m_connection, ownerEvents, window, events,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE,
                                                XCB_CURSOR_NONE, XCB_CURRENT_TIME),
                               nullptr),
        &std::free);
    return reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
}

void X11Connection::ungrabPointer() {
    xcb_ungrab_pointer(m_connection, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
}

// `second` may be XCB_ATOM_NONE when only one state is to change.
void X11Connection::changeStates(xcb_window_t window, bool add, xcb_atom_t first, xcb_atom_t second) {
    if (isMapped(window)) {
        xcb_ewmh_request_change_wm_state(&m_ewmh, m_screenNumber, window,
                                         add ? XCB_EWMH_WM_STATE_ADD : XCB_EWMH_WM_STATE_REMOVE, first,
                                         second, XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
    } else {
        // Setting the property replaces the whole list, so the present states are read first and
        // the others are kept. Adding A and B to a window that has A and C appends only B and
        // writes A, C, B; removing A and B from it writes C.
        std::vector<xcb_atom_t> states = windowStates(window);
        for (xcb_atom_t atom : {first, second}) {
            if (atom == XCB_ATOM_NONE)
                continue;
            const bool present = std::find(states.begin(), states.end(), atom) != states.end();
            if (add && !present)
                states.push_back(atom);
            else if (!add && present)
                std::erase(states, atom);
        }
        xcb_ewmh_set_wm_state(&m_ewmh, window, static_cast<std::uint32_t>(states.size()), states.data());
    }
    xcb_flush(m_connection);
}

// Splits like changeStates: the property of a mapped window is the window manager's to update,
// while an unmapped window's is read when it is mapped.
void X11Connection::setAllDesktops(xcb_window_t window) {
    if (isMapped(window))
        xcb_ewmh_request_change_wm_desktop(&m_ewmh, m_screenNumber, window, kAllDesktops,
                                           XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
    else
        xcb_ewmh_set_wm_desktop(&m_ewmh, window, kAllDesktops);
    xcb_flush(m_connection);
}

void X11Connection::mapAgainInPlace(const std::vector<xcb_window_t>& windows,
                                    const std::vector<xcb_window_t>& stackingBefore) {
    for (const auto& [window, above] : placesUnder(stackingBefore, windows)) {
        // A last user time of zero: not to be focused as it maps. Qt keeps the user time on a
        // window of its own where the window manager supports that.
        xcb_window_t timeWindow = window;
        // Stays XCB_WINDOW_NONE if the property is missing, and then the user time goes on the
        // window itself. Either way it has to be set before the map request, because the manager
        // looks at it when the window appears.
        xcb_window_t separate = XCB_WINDOW_NONE;
        if (xcb_ewmh_get_wm_user_time_window_reply(&m_ewmh, xcb_ewmh_get_wm_user_time_window(&m_ewmh, window),
                                                   &separate, nullptr) &&
            separate != XCB_WINDOW_NONE)
            timeWindow = separate;
        xcb_ewmh_set_wm_user_time(&m_ewmh, timeWindow, 0);
        xcb_map_window(m_connection, window);
        // The manager takes the map before this request, so the window it restacks is managed.
        if (above != XCB_WINDOW_NONE)
            xcb_ewmh_request_restack_window(&m_ewmh, m_screenNumber, window, above, XCB_STACK_MODE_BELOW);
    }
    // One flush after the loop sends all windows' requests together, in the order they were
    // queued.
    xcb_flush(m_connection);
}

void X11Connection::moveToCurrentDesktop(xcb_window_t window) {
    std::uint32_t current = 0;
    std::uint32_t desktop = 0;
    // Only a window the manager has placed on a desktop carries one; the manager may have
    // unmapped it there, so being mapped is not asked.
    if (!xcb_ewmh_get_current_desktop_reply(&m_ewmh, xcb_ewmh_get_current_desktop(&m_ewmh, m_screenNumber),
                                            &current, nullptr) ||
        !xcb_ewmh_get_wm_desktop_reply(&m_ewmh, xcb_ewmh_get_wm_desktop(&m_ewmh, window), &desktop, nullptr))
        return;
    // A window on all desktops is already visible here, and a request would pin it to the current
    // one.
    if (desktop == current || desktop == kAllDesktops)
        return;
    xcb_ewmh_request_change_wm_desktop(&m_ewmh, m_screenNumber, window, current,
                                       XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
    xcb_flush(m_connection);
}

} // namespace orbel::platform::linuxbackend
