/*
 * Finds a program's windows from outside and times how they appear and are painted, over an X
 * connection separate from the program's. watch() must come first: it picks the window, asks for
 * its structure and DAMAGE events, and empties the queue. The three waits then read events through
 * next(), which drops those of other windows, keeps the known size current and stamps each
 * returned event as it is read. An event read by one wait is gone for the next, so waits must
 * follow the order in which things happen on screen.
 */
#include "benchmarks/support/X11PaintWatcher.h"

#include "benchmarks/support/DamageReady.h"

#include <xcb/damage.h>

#include <QRegion>

#include <poll.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace orbel::bench {

namespace {

template <typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// A null reply is fine here: unique_ptr does not call its deleter on null, so callers need only
// test the result.
template <typename Reply> Owned<Reply> owned(Reply* reply) {
    return Owned<Reply>(reply, &std::free);
}

double msBetween(Clock::time_point since, Clock::time_point at) {
    return std::chrono::duration<double, std::milli>(at - since).count();
}

// The rectangles of a QRegion do not overlap, so their areas add up without counting a pixel
// twice. The cast keeps the product out of int range trouble.
qint64 area(const QRegion& region) {
    qint64 sum = 0;
    for (const QRect& rect : region)
        sum += qint64(rect.width()) * rect.height();
    return sum;
}

} // namespace

// m_keyboard reads the keyboard map through m_connection, so m_connection must stay declared
// before it in the class.
X11PaintWatcher::X11PaintWatcher() : m_connection(xcb_connect(nullptr, nullptr)), m_keyboard(m_connection) {
    m_problem = readyDamage(m_connection, m_root, m_damageEvent);
    if (!m_problem.isEmpty())
        return;
}

X11PaintWatcher::~X11PaintWatcher() {
    if (m_damage)
        xcb_damage_destroy(m_connection, m_damage);
    xcb_disconnect(m_connection);
}

// The previous window keeps its event mask, so its events may still arrive; next() ignores them by
// comparing with m_window.
void X11PaintWatcher::watch(xcb_window_t window) {
    if (m_damage)
        xcb_damage_destroy(m_connection, m_damage);
    m_window = window;
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &mask);
    m_damage = xcb_generate_id(m_connection);
    // Every drawn rectangle as its own event, so nothing is merged away before it is timed.
    xcb_damage_create(m_connection, m_damage, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    auto geometry =
        owned(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    m_width = geometry ? geometry->width : 0;
    m_height = geometry ? geometry->height : 0;
    // The round trip makes the server handle the requests above and brings in the events sent
    // before its answer; drain() then discards them, so a wait sees only what happens after this
    // call.
    sync();
    drain();
}

// The 0 passed to the intern request lets the server create a missing atom, so nullopt means that
// the request failed, not that the name is unknown.
std::optional<xcb_atom_t> X11PaintWatcher::atom(std::string_view name) {
    auto reply = owned(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, std::uint16_t(name.size()), name.data()), nullptr));
    if (!reply)
        return std::nullopt;
    return reply->atom;
}

// WM_CLASS holds an instance name and a class name, each ended by a zero byte. Building the array
// with its length keeps both, so a match in either one counts, also on part of a name. The limit
// of 256 is in units of four bytes, so 1024 bytes are read at most.
bool X11PaintWatcher::hasClass(xcb_window_t window, const QString& windowClass) {
    auto names = owned(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
        nullptr));
    if (!names)
        return false;
    const QByteArray value(static_cast<const char*>(xcb_get_property_value(names.get())),
                           xcb_get_property_value_length(names.get()));
    return QString::fromLatin1(value).contains(windowClass, Qt::CaseInsensitive);
}

std::optional<xcb_window_t> X11PaintWatcher::findClient(const QString& windowClass) {
    const auto clientList = atom("_NET_CLIENT_LIST");
    if (!clientList)
        return std::nullopt;
    auto list = owned(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_root, *clientList, XCB_ATOM_WINDOW, 0, 4096),
        nullptr));
    if (!list)
        return std::nullopt;
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
    // The length is in bytes: 12 bytes make 3 windows.
    const int count = xcb_get_property_value_length(list.get()) / int(sizeof(xcb_window_t));
    for (int i = 0; i < count; ++i) {
        auto attributes = owned(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, windows[i]), nullptr));
        // A window may be destroyed between reading the list and asking about it; its reply is
        // then null and the search goes on.
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
            hasClass(windows[i], windowClass))
            return windows[i];
    }
    return std::nullopt;
}

// Menus set override_redirect and so are missing from the window manager's client list; the root's
// children are searched instead.
std::optional<xcb_window_t> X11PaintWatcher::findPopup(const QString& windowClass) {
    auto tree = owned(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    // Top of the stack first: the menu just opened.
    for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i) {
        auto attributes = owned(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr));
        if (attributes && attributes->override_redirect && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
            hasClass(children[i], windowClass))
            return children[i];
    }
    return std::nullopt;
}

std::optional<qint64> X11PaintWatcher::processOf(xcb_window_t window) {
    const auto pidAtom = atom("_NET_WM_PID");
    if (!pidAtom)
        return std::nullopt;
    auto reply = owned(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, *pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    // A window without the property gives a reply of length 0, not a null reply, so the length has
    // to be checked before the value is read.
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return std::nullopt;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

void X11PaintWatcher::type(const std::vector<xcb_keysym_t>& chord) {
    m_keyboard.type(chord);
}

// The server answers requests in order, so the reply to this cheap one shows that all earlier
// requests on the connection were handled. The answer itself is not used.
void X11PaintWatcher::sync() {
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

void X11PaintWatcher::drain() {
    while (auto* event = xcb_poll_for_event(m_connection))
        std::free(event);
}

// Queued events are tried before the deadline is checked, so one that has already arrived is
// returned even when the deadline has passed. Resizes of the watched window are absorbed here and
// never reach the caller.
std::optional<X11PaintWatcher::Event> X11PaintWatcher::next(Clock::time_point deadline) {
    while (true) {
        xcb_generic_event_t* raw = xcb_poll_for_event(m_connection);
        if (!raw) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() < 0)
                return std::nullopt;
            pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&descriptor, 1, int(left.count()) + 1);
            continue;
        }
        const auto at = Clock::now();
        // The top bit only marks events sent by another client with SendEvent; without it the type
        // compares equal either way.
        const std::uint8_t type = raw->response_type & 0x7f;
        // Frees the event on each way out of this pass, so raw may be read until then but not
        // kept.
        auto freed = owned(raw);
        if (type == XCB_MAP_NOTIFY && reinterpret_cast<xcb_map_notify_event_t*>(raw)->window == m_window)
            return Event{Kind::mapped, at};
        if (type == XCB_UNMAP_NOTIFY && reinterpret_cast<xcb_unmap_notify_event_t*>(raw)->window == m_window)
            return Event{Kind::unmapped, at};
        if (type == XCB_CONFIGURE_NOTIFY) {
            const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(raw);
            if (configure->window == m_window) {
                m_width = configure->width;
                m_height = configure->height;
            }
            continue;
        }
        // Extensions get their event numbers from the server at run time, so the type is an offset
        // from DAMAGE's base.
        if (type == m_damageEvent + XCB_DAMAGE_NOTIFY) {
            const auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(raw);
            if (damage->drawable == m_window)
                return Event{Kind::damaged,      at, damage->area.x, damage->area.y, damage->area.width,
                             damage->area.height};
        }
    }
}

// Both times count from `since`, and so does the timeout. The map event has to arrive during this
// wait: for a window already mapped when watch() was called, it ends with nullopt.
std::optional<X11PaintWatcher::Shown> X11PaintWatcher::awaitShown(Clock::time_point since,
                                                                  std::chrono::milliseconds timeout) {
    const auto deadline = since + timeout;
    std::optional<double> mapped;
    QRegion drawn;
    while (const auto event = next(deadline)) {
        if (event->kind == Kind::mapped) {
            mapped = msBetween(since, event->at);
            // A new mapping starts with nothing drawn, so areas collected before it must not
            // count.
            drawn = {};
        } else if (event->kind == Kind::damaged && mapped) {
            drawn += QRect(event->x, event->y, event->width, event->height);
            // Drawn all over; a few pixels of rounding at the edges do not count.
            if (area(drawn.intersected(QRect(0, 0, m_width, m_height))) >=
                qint64(m_width) * m_height * 95 / 100)
                return Shown{*mapped, msBetween(since, event->at)};
        }
    }
    return std::nullopt;
}

std::optional<double> X11PaintWatcher::awaitPaintsSettled(Clock::time_point since,
                                                          std::chrono::milliseconds quiet,
                                                          std::chrono::milliseconds timeout, int minHeight) {
    const auto deadline = since + timeout;
    std::optional<Clock::time_point> last;
    while (true) {
        // Before the first drawing that counts only the deadline applies; after it, the quiet
        // period too. With `quiet` at 200 ms and a last drawing 350 ms after `since`, the wait
        // ends at about 550 ms and the result is 350.
        const auto event = next(last ? std::min(deadline, *last + quiet) : deadline);
        if (!event)
            break;
        if (event->kind == Kind::damaged && event->height >= minHeight)
            last = event->at;
    }
    // Reaching the deadline while drawing still goes on is not a failure: the last drawing seen is
    // returned. Only a wait without any that counts gives nullopt.
    if (!last)
        return std::nullopt;
    return msBetween(since, *last);
}

// The timeout runs from this call, unlike the other waits. Map and damage events met on the way
// are dropped.
bool X11PaintWatcher::awaitUnmapped(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (const auto event = next(deadline)) {
        if (event->kind == Kind::unmapped)
            return true;
    }
    return false;
}

} // namespace orbel::bench
