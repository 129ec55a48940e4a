/*
 * Runs the trayer program as the system tray and times how soon another process's icon shows in
 * it. The constructor asks the X server for changes among the root's children, start waits until
 * the tray can take icons, and awaitIcon follows an icon's window from the root into the tray.
 * awaitIcon recognises the tray by its process id, so start must have succeeded first. The
 * destructor ends the tray before it closes the connection.
 */
#include "benchmarks/support/TrayHost.h"

#include "benchmarks/support/XcbReplies.h"

#include "benchmarks/support/WindowPid.h"

#include <QStandardPaths>

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace orbel::bench {

namespace {
// The atom is created when the server does not know it yet, so none comes back only when the
// request fails.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    auto reply = ownedReply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

TrayHost::TrayHost() : m_connection(xcb_connect(nullptr, nullptr)) {
    // xcb_connect returns an object even on failure, so the destructor can disconnect it; start
    // tests for the error again and reports it.
    if (xcb_connection_has_error(m_connection))
        return;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    m_pidAtom = internAtom(m_connection, "_NET_WM_PID");
    // An icon docks by leaving the root for a window of the tray's.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
}

TrayHost::~TrayHost() {
    if (m_tray.state() != QProcess::NotRunning) {
        m_tray.terminate();
        if (!m_tray.waitForFinished(3000)) {
            m_tray.kill();
            // After the kill this wait lets the process be collected before the QProcess member is
            // destroyed.
            m_tray.waitForFinished(3000);
        }
    }
    xcb_disconnect(m_connection);
}

bool TrayHost::installed() {
    return !QStandardPaths::findExecutable("trayer").isEmpty();
}

QString TrayHost::start() {
    if (xcb_connection_has_error(m_connection))
        return "needs an X11 display";
    m_tray.setStandardOutputFile(QProcess::nullDevice());
    m_tray.setStandardErrorFile(QProcess::nullDevice());
    m_tray.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24",
                            "--transparent", "false"});
    if (!m_tray.waitForStarted(5000))
        return "trayer did not start (scripts/install-deps)";
    const xcb_atom_t selection = internAtom(m_connection, "_NET_SYSTEM_TRAY_S0");
    // 500 tries with 20 ms between them give the tray at least 10 seconds.
    for (int attempt = 0; attempt < 500; ++attempt) {
        auto owner = ownedReply(xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, selection), nullptr));
        // Docking works once its window shows, which comes after it takes the selection.
        if (owner && owner->owner != XCB_WINDOW_NONE && trayShows())
            return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "trayer never took the tray's selection";
}

// Discards the events already queued. Without this, a later awaitIcon could take a docking that
// happened before its own request.
void TrayHost::drain() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
        std::free(event);
}

// Climbs from the window towards the root until a window carries the tray's process id, since an
// icon's immediate parent may lack one. Reaching the root, or a window that has vanished, gives
// false.
bool TrayHost::insideTray(xcb_window_t window) {
    const qint64 tray = m_tray.processId();
    while (window != XCB_WINDOW_NONE && window != m_root) {
        if (windowPid(m_connection, m_pidAtom, window) == tray)
            return true;
        auto tree =
            ownedReply(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
        window = tree ? tree->parent : xcb_window_t(XCB_WINDOW_NONE);
    }
    return false;
}

bool TrayHost::trayShows() {
    auto tree = ownedReply(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return false;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        // Looks one level further down because a window manager may have put the tray's window
        // inside a frame of its own.
        auto inner = ownedReply(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, children[i]), nullptr));
        std::vector<xcb_window_t> candidates{children[i]};
        if (inner)
            candidates.insert(candidates.end(), xcb_query_tree_children(inner.get()),
                              xcb_query_tree_children(inner.get()) +
                                  xcb_query_tree_children_length(inner.get()));
        for (xcb_window_t window : candidates) {
            if (windowPid(m_connection, m_pidAtom, window) == m_tray.processId() && isViewable(window))
                return true;
        }
    }
    return false;
}

bool TrayHost::isViewable(xcb_window_t window) {
    auto attributes = ownedReply(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    // Viewable means that the window and all its ancestors are mapped, which is stricter than
    // being mapped itself.
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Works in two steps: it finds the window of `pid` that is reparented into the tray, then returns
// once that window is mapped. Only the first such window is followed. The result runs from `since`
// in milliseconds; nullopt stands for a timeout or a lost connection.
std::optional<double> TrayHost::awaitIcon(qint64 pid, Clock::time_point since,
                                          std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = since + timeout;
    xcb_window_t docked = XCB_WINDOW_NONE;
    while (Clock::now() < deadline && !xcb_connection_has_error(m_connection)) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            // Taken before any query to the server, so the round trips below do not count in a
            // time returned from a map event.
            const Clock::time_point at = Clock::now();
            // Owns the event from here on, so each continue and return below frees it.
            const auto freed = ownedReply(event);
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY && docked != XCB_WINDOW_NONE &&
                reinterpret_cast<xcb_map_notify_event_t*>(event)->window == docked)
                return elapsedMs(since, at);
            if (type != XCB_REPARENT_NOTIFY || docked != XCB_WINDOW_NONE)
                continue;
            const auto* reparent = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
            // The cheap test comes first: a window moved to the root is not docking. The other two
            // ask the server.
            if (reparent->parent == m_root || windowPid(m_connection, m_pidAtom, reparent->window) != pid ||
                !insideTray(reparent->parent))
                continue;
            docked = reparent->window;
            // The docked window is no longer a child of the root, so the root's mask does not
            // report its mapping; it needs a mask of its own.
            const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(m_connection, docked, XCB_CW_EVENT_MASK, &mask);
            // Mapped before the mask took hold: it shows now.
            if (isViewable(docked))
                return elapsedMs(since, Clock::now());
        }
        // Sleeps until the server sends something, or for 5 ms, so that the deadline is still
        // tested when nothing arrives.
        pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        ::poll(&descriptor, 1, 5);
    }
    return std::nullopt;
}

} // namespace orbel::bench
