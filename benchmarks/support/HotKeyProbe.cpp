/*
 * Times a global shortcut in three phases on one X connection: the chord is taken, a window is
 * mapped, its drawing settles. The constructor prepares DAMAGE, the root's map events and a small
 * focus window; answer() depends on all of these, so problem() must be empty first. answer() then
 * types, watches for maps, finds the process's window with windowOf() and hands it to
 * lastDrawing(). The times count from the caller's `since`, and one deadline covers all phases.
 */
#include "benchmarks/support/HotKeyProbe.h"

#include "benchmarks/support/XcbReplies.h"

#include "benchmarks/support/DamageReady.h"
#include "benchmarks/support/WindowPid.h"

#include <xcb/damage.h>

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace orbel::bench {

namespace {
// How long a chord that reached the probe's window waits before it is typed again.
constexpr int kRetypeAfterMs = 10;
} // namespace

// The connection is declared before the keyboard, and so is open when the keyboard is built on it.
// A problem ends the setup early, before there is a focus window.
HotKeyProbe::HotKeyProbe() : m_connection(xcb_connect(nullptr, nullptr)), m_keyboard(m_connection) {
    m_problem = readyDamage(m_connection, m_root, m_damageEvent);
    if (!m_problem.isEmpty())
        return;
    const char pid[] = "_NET_WM_PID";
    auto atom = ownedReply(
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, sizeof(pid) - 1, pid), nullptr));
    m_pidAtom = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);

    // Reports maps of the root's direct children, which for a managed window means its frame.
    const std::uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &rootMask);
    // Where the keys go while no program has grabbed them: a small window of ours, left alone by
    // the window manager.
    m_focus = xcb_generate_id(m_connection);
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_KEY_PRESS};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_focus, m_root, 0, 0, 8, 8, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    // Only a viewable window can take the focus, so it is mapped and the server caught up with
    // before answer() runs.
    xcb_map_window(m_connection, m_focus);
    sync();
}

HotKeyProbe::~HotKeyProbe() {
    xcb_disconnect(m_connection);
}

// The server answers requests in order, so once this reply arrives the earlier ones have been
// processed.
void HotKeyProbe::sync() {
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

// Searches depth first, testing the window before its children; the default depth reaches three
// levels below it. A window that has vanished yields no tree and counts as not found.
std::optional<xcb_window_t> HotKeyProbe::windowOf(xcb_window_t window, qint64 pid, int depth) {
    if (windowPid(m_connection, m_pidAtom, window) == pid)
        return window;
    if (depth == 0)
        return std::nullopt;
    auto tree = ownedReply(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
    if (!tree)
        return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (const auto found = windowOf(children[i], pid, depth - 1))
            return found;
    }
    return std::nullopt;
}

// Returns the time of the last large enough drawing, without the quiet period: with `quiet` at 200
// ms and that drawing at 340 ms, it stops near 540 and returns 340. If the deadline comes first,
// it returns the latest drawing so far, or nullopt if there was none.
std::optional<double> HotKeyProbe::lastDrawing(xcb_window_t window, Clock::time_point since,
                                               Clock::time_point deadline, std::chrono::milliseconds quiet,
                                               int minHeight) {
    const xcb_damage_damage_t damage = xcb_generate_id(m_connection);
    xcb_damage_create(m_connection, damage, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(m_connection);
    std::optional<Clock::time_point> last;
    while (Clock::now() < deadline && !(last && Clock::now() - *last >= quiet)) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            const auto* drawn = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
            // The mask strips the bit that marks events sent by other clients. Areas lower than
            // `minHeight` neither set the time nor extend the wait.
            if ((event->response_type & 0x7f) == m_damageEvent + XCB_DAMAGE_NOTIFY &&
                drawn->drawable == window && drawn->area.height >= minHeight)
                last = Clock::now();
            std::free(event);
        }
        pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        ::poll(&descriptor, 1, 5);
    }
    xcb_damage_destroy(m_connection, damage);
    xcb_flush(m_connection);
    return last ? std::optional(elapsedMs(since, *last)) : std::nullopt;
}

std::optional<HotKeyProbe::Answer> HotKeyProbe::answer(qint64 pid, const std::vector<xcb_keysym_t>& chord,
                                                       Clock::time_point since,
                                                       std::chrono::milliseconds timeout,
                                                       std::chrono::milliseconds quiet, int minHeight) {
    // Counted from `since`, so time spent before this call uses up the timeout too.
    const Clock::time_point deadline = since + timeout;
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, m_focus, XCB_CURRENT_TIME);
    sync();
    // Only the chord's last key shows whether it was grabbed: with Shift, Super and v, the
    // modifiers can reach our window even when v does not. The chord must not be empty.
    const xcb_keycode_t last = m_keyboard.keycode(chord.back());
    Answer answer;
    for (bool taken = false; !taken;) {
        if (Clock::now() >= deadline)
            return std::nullopt;
        m_keyboard.type(chord);
        sync();
        taken = true;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == XCB_KEY_PRESS &&
                reinterpret_cast<xcb_key_press_event_t*>(event)->detail == last)
                taken = false;
            std::free(event);
        }
        // Overwritten on each round: if the chords at 40 and 52 ms still reach our window and the
        // one at 64 does not, about 64 remains.
        answer.takenMs = elapsedMs(since, Clock::now());
        if (!taken) {
            pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&descriptor, 1, kRetypeAfterMs);
        }
    }
    while (Clock::now() < deadline) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            const auto freed = ownedReply(event);
            if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
                continue;
            // Noted before windowOf(), whose round trips would otherwise add to the mapping time.
            const Clock::time_point at = Clock::now();
            const auto shown = windowOf(reinterpret_cast<xcb_map_notify_event_t*>(event)->window, pid);
            if (!shown)
                continue;
            answer.mappedMs = elapsedMs(since, at);
            // When no large enough drawing is seen, the drawn time falls back to the mapped time.
            answer.drawnMs = lastDrawing(*shown, since, deadline, quiet, minHeight).value_or(answer.mappedMs);
            return answer;
        }
        pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        ::poll(&descriptor, 1, 5);
    }
    return std::nullopt;
}

} // namespace orbel::bench
