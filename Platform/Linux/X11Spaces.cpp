/*
 * Answers questions about desktops and windows with EWMH requests on the shared X11 connection,
 * while a separate event stream listens for changes. Both sides meet in the Watch record: the
 * stream's first callback marks what changed and drops the kept desktops, and its second turns the
 * marks into notifications. displays() relies on the kept desktops only while the stream is open
 * with nothing unread, and otherwise asks the server. The server counts desktops from 0; the space
 * numbers handed out are one higher.
 */
#include "X11Spaces.h"

#include "../Log.h"
#include "../Shared/ObserverTable.h"
#include "GnomeShellOverview.h"
#include "X11Atoms.h"
#include "X11Connection.h"
#include "X11WindowList.h"

#include <xcb/xinput.h>

#include <cstdlib>

namespace orbel::platform::linuxbackend {

namespace {

// spacesOfWindow() must test for this before adding 1: in 64 bits the sum would not wrap but give
// space 4294967296.
constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;

// A count of zero is treated like a failed request, so a caller gets either nothing or at least 1.
std::optional<std::uint32_t> desktopCount(X11Connection& x11) {
    std::uint32_t count = 0;
    if (!xcb_ewmh_get_number_of_desktops_reply(
            x11.ewmh(), xcb_ewmh_get_number_of_desktops(x11.ewmh(), x11.screenNumber()), &count, nullptr) ||
        count == 0)
        return std::nullopt;
    return count;
}

std::optional<std::uint32_t> currentDesktop(X11Connection& x11) {
    std::uint32_t desktop = 0;
    if (!xcb_ewmh_get_current_desktop_reply(
            x11.ewmh(), xcb_ewmh_get_current_desktop(x11.ewmh(), x11.screenNumber()), &desktop, nullptr))
        return std::nullopt;
    return desktop;
}

} // namespace

// Outside the anonymous namespace: the watch keeps one.
namespace spacewatch {

// Each half is empty when its own request failed, so both need a check before use.
struct Desktops {
    std::optional<std::uint32_t> count;
    std::optional<std::uint32_t> current;
};

// Makes two round trips, the count first, so the two values come from slightly different moments.
static Desktops readDesktops(X11Connection& x11) {
    return {desktopCount(x11), currentDesktop(x11)};
}

} // namespace spacewatch

// Held by a shared pointer so that the stream's callbacks can hold a weak one and do nothing once
// it is gone. The stream is the last member and is therefore destroyed first, while the tables and
// marks its callbacks use still exist.
struct X11Spaces::Watch {
    ObserverTable<void(qint64)> activations;
    ObserverTable<void()> spaceChanges;
    // The three atoms stay none until ensureWatching() interns them; the event callback compares
    // each property event with them.
    xcb_atom_t activeAtom = XCB_ATOM_NONE;
    xcb_atom_t currentAtom = XCB_ATOM_NONE;
    xcb_atom_t countAtom = XCB_ATOM_NONE;
    // What the server last said; dropped when either property changes.
    std::optional<spacewatch::Desktops> desktops;
    // A reading does not try the watch again once it could not be opened.
    bool openFailed = false;
    bool activeChanged = false;
    bool desktopChanged = false;
    // The process last seen as active, empty when there was none. ensureWatching() fills it in, so
    // the application already active at that moment is not reported as newly activated.
    std::optional<qint64> lastPid;
    std::unique_ptr<X11EventStream> stream;
};

X11Spaces::X11Spaces(std::shared_ptr<Log> log, std::shared_ptr<GnomeShellOverview> overview)
    : m_log(std::move(log)), m_overview(std::move(overview)), m_watch(std::make_shared<Watch>()) {}

bool X11Spaces::overviewIsOpen() const {
    return m_overview && m_overview->isActive();
}

X11Spaces::~X11Spaces() = default;

// Gives one display, or an empty list when there is no connection or either number could not be
// read. With 4 desktops and index 2 current, the current space is 3 and the spaces are 1, 2, 3 and
// 4.
std::vector<SpaceDisplay> X11Spaces::displays() const {
    X11Connection* x11 = X11Connection::get();
    if (!x11)
        return {};
    Watch& watch = *m_watch;
    // After a failed opening, readings go straight to the server; adding an observer still tries
    // again.
    if (!watch.openFailed)
        ensureWatching();
    // A change the server sent that is not read yet makes the kept answer stale: ask again, and
    // leave the events to the stream, whose observers run from the event loop, not from here.
    const bool watched = watch.stream && watch.stream->isOpen() && !watch.stream->hasUnread();
    if (!watched)
        watch.desktops.reset();
    const spacewatch::Desktops desktops = watch.desktops ? *watch.desktops : spacewatch::readDesktops(*x11);
    // Kept only while the stream can report a change: an answer read without it could go stale
    // unnoticed and later be taken as current.
    if (watched)
        watch.desktops = desktops;
    const auto& [count, current] = desktops;
    if (!count || !current)
        return {};
    SpaceDisplay display{kMainDisplayIdentifier, {}, std::uint64_t(*current) + 1};
    for (std::uint32_t desktop = 0; desktop < *count; ++desktop)
        display.spaces.push_back(std::uint64_t(desktop) + 1);
    return {display};
}

// Nothing means no connection; an empty list means that no window was found or passed the filter.
// The front-to-back order is kept.
std::optional<std::vector<SpaceWindow>> X11Spaces::windows(bool onScreenOnly) const {
    X11Connection* x11 = X11Connection::get();
    if (!x11)
        return std::nullopt;
    std::vector<SpaceWindow> listed;
    for (const X11ClientWindow& client : clientWindowsFrontToBack(*x11)) {
        if (onScreenOnly && !client.shown)
            continue;
        // The frame is the client area grown by the manager's borders: 800x600 at (100, 130) with
        // extents 1 left, 30 top, 1 right and 1 bottom becomes 802x631 at (99, 100).
        const QRect frame = client.geometry.marginsAdded(client.frameExtents);
        listed.push_back(SpaceWindow{client.id, client.pid, client.title, client.layer, client.shown,
                                     client.opacity, QRectF(frame)});
    }
    return listed;
}

// A window on desktop index 1 gives {2}; one on every desktop gives {1, 2, 3} when there are
// three. Nothing is returned if the window's desktop cannot be read.
std::optional<std::vector<std::uint64_t>> X11Spaces::spacesOfWindow(WindowId window) const {
    X11Connection* x11 = X11Connection::get();
    if (!x11)
        return std::nullopt;
    std::uint32_t desktop = 0;
    if (!xcb_ewmh_get_wm_desktop_reply(
            x11->ewmh(), xcb_ewmh_get_wm_desktop(x11->ewmh(), xcb_window_t(window)), &desktop, nullptr))
        return std::nullopt;
    if (desktop != kAllDesktops)
        return std::vector<std::uint64_t>{std::uint64_t(desktop) + 1};
    std::vector<std::uint64_t> all;
    for (std::uint32_t d = 0; d < desktopCount(*x11).value_or(0); ++d)
        all.push_back(std::uint64_t(d) + 1);
    return all;
}

// The target goes out as the EWMH desktop index, which counts from 0, without the shift by one
// that displays() applies. Negative targets are ignored, since the cast would turn them into huge
// indices.
void X11Spaces::post(const SpaceSwitch& request) {
    X11Connection* x11 = X11Connection::get();
    if (!x11 || request.to < 0)
        return;
    xcb_ewmh_request_change_current_desktop(x11->ewmh(), x11->screenNumber(), std::uint32_t(request.to),
                                            XCB_CURRENT_TIME);
    // Until the flush the request may just sit in xcb's output buffer. No reply is awaited, so the
    // desktop may not have changed yet on return.
    xcb_flush(x11->connection());
}

// Does nothing while the stream is open; otherwise a new stream replaces the closed or failed one.
// It can be const, as displays() needs, because the state it changes lies behind m_watch.
void X11Spaces::ensureWatching() const {
    Watch& watch = *m_watch;
    if (watch.stream && watch.stream->isOpen())
        return;
    // The Watch owns the stream, so a shared pointer inside the callbacks would form a cycle that
    // keeps both alive.
    std::weak_ptr<Watch> weak = m_watch;
    watch.stream = std::make_unique<X11EventStream>(
        [weak](const xcb_generic_event_t& event) {
            auto watch = weak.lock();
            // The top bit marks events another client sent with SendEvent; masking it off compares
            // the bare event type.
            if (!watch || (event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                return;
            const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (property.atom == watch->activeAtom) {
                watch->activeChanged = true;
            } else if (property.atom == watch->currentAtom) {
                watch->desktopChanged = true;
                watch->desktops.reset();
            } else if (property.atom == watch->countAtom) {
                // A changed number of desktops only drops the kept answer; space observers are not
                // notified.
                watch->desktops.reset();
            }
        },
        [weak] {
            // One report of each kind for a burst of changes, read on Qt's connection.
            auto watch = weak.lock();
            if (!watch)
                return;
            if (std::exchange(watch->desktopChanged, false))
                watch->spaceChanges.notify();
            if (!std::exchange(watch->activeChanged, false))
                return;
            // The event tells only that the property changed, so the active window is asked for
            // now, and windows passed over during a burst are not reported.
            X11Connection* x11 = X11Connection::get();
            const auto active = x11 ? x11->activeWindow() : std::nullopt;
            const auto pid = active ? x11->windowPid(*active) : std::nullopt;
            // No active window ends the last application's turn: its next activation counts.
            if (pid == watch->lastPid)
                return;
            // Stored even when empty: the sequence 40, none, 40 notifies twice, while moving
            // between two windows of process 40 notifies nobody.
            watch->lastPid = pid;
            if (pid)
                watch->activations.notify(*pid);
        });
    const bool open = watch.stream->open([&watch](xcb_connection_t* connection, xcb_window_t root) {
        // The atoms are interned before the event mask is selected, so the first event to arrive
        // can already be matched.
        watch.activeAtom = internAtom(connection, "_NET_ACTIVE_WINDOW");
        watch.currentAtom = internAtom(connection, "_NET_CURRENT_DESKTOP");
        watch.countAtom = internAtom(connection, "_NET_NUMBER_OF_DESKTOPS");
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // Waited for: a reading made after this sees every later change reported.
        std::free(xcb_request_check(
            connection, xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask)));
        return true;
    });
    watch.openFailed = !open;
    if (!open && m_log)
        m_log->info(kProductCategory, "sem conexão com o X11: mudanças de área de trabalho não são vistas");
    // Read once the mask is in place, so a later change arrives as an event and is compared with
    // this process.
    if (X11Connection* x11 = X11Connection::get()) {
        const auto active = x11->activeWindow();
        watch.lastPid = active ? x11->windowPid(*active) : std::nullopt;
    }
}

Handle X11Spaces::observeActivations(std::function<void(qint64)> observer) {
    ensureWatching();
    return m_watch->activations.add(std::move(observer));
}

Handle X11Spaces::observeSpaceChanges(std::function<void()> observer) {
    ensureWatching();
    return m_watch->spaceChanges.add(std::move(observer));
}

// No gesture source is offered here, which is why tapGestures() ignores its callback and returns
// nothing.
bool X11Spaces::gesturesAvailable() const {
    return false;
}

std::optional<Handle> X11Spaces::tapGestures(GestureTap) {
    return std::nullopt;
}

} // namespace orbel::platform::linuxbackend
