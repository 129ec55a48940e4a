#include "XkbKeyboardLayout.h"

#include "ThreadHandOff.h"

#include "../Log.h"
#include "../Shared/QtKeyCodes.h"
#include "MacKeyCodes.h"
#include "X11Connection.h"
#include "XkbKeymapState.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

// The XKB protocol header names a field `explicit`.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <linux/input-event-codes.h>

namespace orbel::platform::linuxbackend {

namespace {

// Dead keys type nothing by themselves; they are named by the mark they put on the next letter.
std::optional<QString> deadKeyMark(xkb_keysym_t keysym) {
    switch (keysym) {
    case XKB_KEY_dead_grave:
        return QStringLiteral("`");
    case XKB_KEY_dead_acute:
        return QStringLiteral("´");
    case XKB_KEY_dead_circumflex:
        return QStringLiteral("^");
    case XKB_KEY_dead_tilde:
        return QStringLiteral("~");
    case XKB_KEY_dead_macron:
        return QStringLiteral("¯");
    case XKB_KEY_dead_breve:
        return QStringLiteral("˘");
    case XKB_KEY_dead_abovedot:
        return QStringLiteral("˙");
    case XKB_KEY_dead_diaeresis:
        return QStringLiteral("¨");
    case XKB_KEY_dead_abovering:
        return QStringLiteral("˚");
    case XKB_KEY_dead_doubleacute:
        return QStringLiteral("˝");
    case XKB_KEY_dead_caron:
        return QStringLiteral("ˇ");
    case XKB_KEY_dead_cedilla:
        return QStringLiteral("¸");
    case XKB_KEY_dead_ogonek:
        return QStringLiteral("˛");
    default:
        return std::nullopt;
    }
}

xkb_keysym_t firstKeysym(xkb_keymap* keymap, xkb_keycode_t keycode, xkb_layout_index_t layout) {
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap, keycode);
    if (layouts == 0)
        return XKB_KEY_NoSymbol;
    if (layout >= layouts)
        layout = 0;
    const xkb_keysym_t* symbols = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(keymap, keycode, layout, 0, &symbols);
    return count > 0 ? symbols[0] : XKB_KEY_NoSymbol;
}

} // namespace

XkbKeyboardLayout::XkbKeyboardLayout(std::shared_ptr<Log> log) : m_log(std::move(log)) {
    xcb_connection_t* connection = X11Connection::current();
    if (!connection)
        return;
    if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &m_xkbEventBase,
                                     nullptr)) {
        if (m_log)
            m_log->info(kProductCategory,
                        "o servidor X não oferece XKB; nomes de teclas pelo padrão americano");
        return;
    }
    m_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // The same choice of events Qt makes for itself on this connection, so neither undoes the other's.
    XkbKeymapState::selectChanges(connection);
    xcb_flush(connection);
    loadKeymap();
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_filterInstalled = true;
}

XkbKeyboardLayout::~XkbKeyboardLayout() {
    if (m_filterInstalled && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    m_keyboard.clear();
    if (m_context)
        xkb_context_unref(m_context);
}

bool XkbKeyboardLayout::loadKeymap() {
    xcb_connection_t* connection = X11Connection::current();
    if (!connection || !m_context)
        return false;
    if (m_keyboard.load(m_context, connection))
        return true;
    if (m_log)
        m_log->error(kProductCategory, "não foi possível ler o layout do teclado");
    return false;
}

std::uint32_t XkbKeyboardLayout::namingLayout() const {
    const xkb_layout_index_t current =
        xkb_state_serialize_layout(m_keyboard.state(), XKB_STATE_LAYOUT_EFFECTIVE);
    const xkb_keycode_t letterA = KEY_A + MacKeyCodes::kXKeycodeOffset;
    const auto typesLatin = [&](xkb_layout_index_t layout) {
        return xkb_keysym_to_lower(firstKeysym(m_keyboard.keymap(), letterA, layout)) == XKB_KEY_a;
    };
    if (typesLatin(current))
        return current;
    const xkb_layout_index_t count = xkb_keymap_num_layouts(m_keyboard.keymap());
    for (xkb_layout_index_t layout = 0; layout < count; ++layout) {
        if (typesLatin(layout))
            return layout;
    }
    return current;
}

std::optional<QString> XkbKeyboardLayout::character(std::uint16_t keyCode) const {
    if (!m_keyboard.keymap() || !m_keyboard.state())
        return std::nullopt;
    const auto keycode = MacKeyCodes::xKeycode(keyCode);
    if (!keycode)
        return std::nullopt;
    const xkb_keysym_t keysym = firstKeysym(m_keyboard.keymap(), *keycode, namingLayout());
    if (keysym == XKB_KEY_NoSymbol)
        return std::nullopt;
    if (auto mark = deadKeyMark(keysym))
        return mark;
    char utf8[16] = {};
    const int size = xkb_keysym_to_utf8(keysym, utf8, sizeof utf8);
    if (size <= 1)
        return std::nullopt;
    return QString::fromUtf8(utf8, size - 1);
}

std::optional<KeyEvent> XkbKeyboardLayout::keyEvent(const QKeyEvent& event) const {
    std::optional<std::uint16_t> code;
    if (event.nativeScanCode() != 0)
        code = MacKeyCodes::macKeyCodeForXKeycode(event.nativeScanCode());
    // Events Qt makes itself (and every event off X11) carry no scan code.
    if (!code)
        code = QtKeyCodes::macKeyCode(event.key(), event.modifiers());
    if (!code)
        return std::nullopt;
    return KeyEvent{*code, QtKeyCodes::modifierFlags(event.modifiers()), event.text(), event.isAutoRepeat()};
}

Handle XkbKeyboardLayout::observeLayoutChanges(std::function<void()> onChange) {
    return m_observers.add([onChange = std::move(onChange)](const int&) {
        onChange();
        return false;
    });
}

ModifierFlags XkbKeyboardLayout::heldModifiers() const {
    // Qt asks the server itself, so keys held while another program has the focus count too.
    return QtKeyCodes::modifierFlags(QGuiApplication::queryKeyboardModifiers());
}

bool XkbKeyboardLayout::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !message || !m_context)
        return false;
    const auto event = copyHandedOver<xcb_generic_event_t>(message);
    if ((event.response_type & 0x7f) != m_xkbEventBase)
        return false;
    // Every XKB event starts with the same header; the second byte tells which one it is.
    const auto any = copyHandedOver<xcb_xkb_new_keyboard_notify_event_t>(message);
    switch (any.xkbType) {
    case XCB_XKB_NEW_KEYBOARD_NOTIFY:
    case XCB_XKB_MAP_NOTIFY:
        loadKeymap();
        m_observers.offer(0);
        break;
    case XCB_XKB_STATE_NOTIFY: {
        const auto state = copyHandedOver<xcb_xkb_state_notify_event_t>(message);
        if (!m_keyboard.state() || state.deviceID != m_keyboard.device())
            break;
        const xkb_layout_index_t before =
            xkb_state_serialize_layout(m_keyboard.state(), XKB_STATE_LAYOUT_EFFECTIVE);
        m_keyboard.update(state);
        if (xkb_state_serialize_layout(m_keyboard.state(), XKB_STATE_LAYOUT_EFFECTIVE) != before)
            m_observers.offer(0);
        break;
    }
    default:
        break;
    }
    // Qt keeps its own keyboard state from the same events.
    return false;
}

} // namespace orbel::platform::linuxbackend
