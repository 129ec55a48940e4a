/*
 * Sends a short key chord to one chosen window through the X connection that X11Connection::get()
 * hands out. activeWindow() describes a window as a target, activate() asks the window manager to
 * bring that target forward, and post() goes on to type only if the same window is then the active
 * one. activate() does not wait for the window manager, so its true does not promise that post()
 * will find the target active.
 */
#include "LinuxSyntheticInput.h"

#include "../Log.h"
#include "X11Connection.h"
#include "XcbReply.h"

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <vector>

namespace orbel::platform::linuxbackend {

namespace {

// Keysyms name what a key means, not where it sits. post() looks up the keycode that the current
// keyboard mapping gives each of them.
constexpr xcb_keysym_t kControlL = 0xffe3;
constexpr xcb_keysym_t kShiftL = 0xffe1;
constexpr xcb_keysym_t kInsert = 0xff63;
constexpr xcb_keysym_t kLowerV = 0x0076;
constexpr xcb_keysym_t kF2 = 0xffbf;

QString windowClass(xcb_connection_t* connection, xcb_window_t window) {
    // The length is counted in units of four bytes, so at most 1024 bytes of the property are
    // read.
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
            nullptr),
        &std::free);
    if (!reply)
        return {};
    // Two strings: the instance name, then the class.
    const QList<QByteArray> parts = QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                               xcb_get_property_value_length(reply.get()))
                                        .split('\0');
    // Each string ends in a null byte, so "xterm\0XTerm\0" splits into "xterm", "XTerm" and an
    // empty part, and index 1 is the class. A missing property has no second part and gives an
    // empty class.
    return parts.size() > 1 ? QString::fromLocal8Bit(parts[1]) : QString();
}

// Asking for a destroyed window's attributes is an error, which leaves the reply null.
bool windowExists(xcb_connection_t* connection, xcb_window_t window) {
    XcbReply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr),
        &std::free);
    return reply != nullptr;
}

// The keys held down now that act as modifiers.
std::vector<xcb_keycode_t> heldModifierKeys(xcb_connection_t* connection) {
    XcbReply<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr),
        &std::free);
    XcbReply<xcb_query_keymap_reply_t> keymap(
        xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr), &std::free);
    std::vector<xcb_keycode_t> held;
    // Without both replies nothing counts as held, and post() then releases nothing before the
    // chord.
    if (!mapping || !keymap)
        return held;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int count = xcb_get_modifier_mapping_keycodes_length(mapping.get());
    for (int i = 0; i < count; ++i) {
        const xcb_keycode_t code = codes[i];
        // The keymap has one bit for each keycode: code 50 is bit 2 of byte 6. Zero marks an
        // unused place in the modifier map, and a key listed under two modifiers is kept once.
        if (code != 0 && (keymap->keys[code / 8] & (1 << (code % 8))) &&
            std::find(held.begin(), held.end(), code) == held.end())
            held.push_back(code);
    }
    return held;
}

} // namespace

LinuxSyntheticInput::LinuxSyntheticInput(std::shared_ptr<Log> log) : m_log(std::move(log)) {}

const QStringList& LinuxSyntheticInput::terminalClasses() {
    static const QStringList classes{
        "XTerm",
        "UXTerm",
        "URxvt",
        "Rxvt",
        "st",
        "st-256color",
        "Alacritty",
        "kitty",
        "Gnome-terminal",
        "konsole",
        "Xfce4-terminal",
        "Terminator",
        "Tilix",
        "Lxterminal",
        "Mate-terminal",
        "QTerminal",
        "terminology",
        "org.wezfurlong.wezterm",
    };
    return classes;
}

std::optional<InputTarget> LinuxSyntheticInput::activeWindow() const {
    X11Connection* x11 = X11Connection::get();
    if (!x11)
        return std::nullopt;
    const auto window = x11->activeWindow();
    if (!window)
        return std::nullopt;
    // A window whose process is not known is still a target, with 0 as its process id.
    return InputTarget{*window, x11->windowPid(*window).value_or(0), windowClass(x11->connection(), *window)};
}

bool LinuxSyntheticInput::activate(const InputTarget& target) {
    X11Connection* x11 = X11Connection::get();
    if (!x11 || !windowExists(x11->connection(), xcb_window_t(target.window)))
        return false;
    // Asked as a pager asks, on the user's behalf: window managers do not treat it as focus stealing.
    xcb_ewmh_request_change_active_window(x11->ewmh(), x11->screenNumber(), xcb_window_t(target.window),
                                          XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, XCB_CURRENT_TIME,
                                          XCB_WINDOW_NONE);
    // The request sits in the connection's buffer until it is flushed. No answer is awaited, so
    // true means asked, not activated.
    xcb_flush(x11->connection());
    return true;
}

bool LinuxSyntheticInput::pastesSelection(const InputTarget& target) const {
    return terminalClasses().contains(target.windowClass, Qt::CaseInsensitive);
}

ChordResult LinuxSyntheticInput::post(Chord chord, const InputTarget& target) {
    X11Connection* x11 = X11Connection::get();
    if (!x11)
        return ChordResult::unavailable;
    xcb_connection_t* connection = x11->connection();
    // This reply belongs to the connection's own cache and must not be freed, unlike the others
    // here.
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection, &xcb_test_id);
    if (!xtest || !xtest->present) {
        m_log->error(kProductCategory, "XTest indisponível: teclas não enviadas");
        return ChordResult::unavailable;
    }
    // No active window at all also differs from the target, so nothing is typed then either.
    if (x11->activeWindow() != std::optional<xcb_window_t>(xcb_window_t(target.window)))
        return ChordResult::targetNotActive;

    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    // Gives the first keycode that carries the keysym, or 0 if the mapping has none. Real keycodes
    // start at 8, so 0 is free to mean missing. The array returned by the lookup is ours to free.
    const auto keycode = [symbols](xcb_keysym_t keysym) -> xcb_keycode_t {
        xcb_keycode_t* codes = symbols ? xcb_key_symbols_get_keycode(symbols, keysym) : nullptr;
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        return code;
    };
    std::vector<xcb_keycode_t> chordKeys;
    if (chord == Chord::rename)
        chordKeys = {keycode(kF2)};
    else if (pastesSelection(target))
        chordKeys = {keycode(kShiftL), keycode(kInsert)};
    else
        chordKeys = {keycode(kControlL), keycode(kLowerV)};
    if (symbols)
        xcb_key_symbols_free(symbols);
    // Tested before the first event goes out, so a mapping that lacks one key of the chord does
    // not get the other half typed.
    if (std::find(chordKeys.begin(), chordKeys.end(), 0) != chordKeys.end())
        return ChordResult::unavailable;

    const auto fake = [connection](std::uint8_t type, xcb_keycode_t code) {
        xcb_test_fake_input(connection, type, code, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    };
    // The user may still hold the shortcut that opened our panel: Shift or Super held would
    // turn Ctrl+V into another chord.
    for (xcb_keycode_t code : heldModifierKeys(connection))
        fake(XCB_KEY_RELEASE, code);
    // Modifiers stand first in chordKeys. Pressing forward and releasing backward keeps them down
    // around the main key: Control down, V down, V up, Control up.
    for (xcb_keycode_t code : chordKeys)
        fake(XCB_KEY_PRESS, code);
    for (auto it = chordKeys.rbegin(); it != chordKeys.rend(); ++it)
        fake(XCB_KEY_RELEASE, *it);
    // The server has taken the keys before we answer.
    roundTrip(connection);
    return ChordResult::sent;
}

} // namespace orbel::platform::linuxbackend
