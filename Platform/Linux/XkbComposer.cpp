#include "XkbComposer.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

namespace orbel::platform::linuxbackend {

namespace {
QByteArray environmentLocale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return "C";
}
} // namespace

XkbComposer::XkbComposer(xkb_context* context, const QString& locale) {
    if (!context)
        return;
    const QByteArray wanted = locale.isEmpty() ? environmentLocale() : locale.toUtf8();
    m_table = xkb_compose_table_new_from_locale(context, wanted.constData(), XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (!m_table)
        m_table = xkb_compose_table_new_from_locale(context, "en_US.UTF-8", XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (m_table)
        m_state = xkb_compose_state_new(m_table, XKB_COMPOSE_STATE_NO_FLAGS);
}

XkbComposer::~XkbComposer() {
    if (m_state)
        xkb_compose_state_unref(m_state);
    if (m_table)
        xkb_compose_table_unref(m_table);
}

QString XkbComposer::feed(std::uint32_t keysym, const QString& alone) {
    if (!m_state || xkb_compose_state_feed(m_state, keysym) == XKB_COMPOSE_FEED_IGNORED)
        return alone;
    switch (xkb_compose_state_get_status(m_state)) {
    case XKB_COMPOSE_NOTHING:
        return alone;
    case XKB_COMPOSE_COMPOSING:
        return {};
    case XKB_COMPOSE_CANCELLED:
        xkb_compose_state_reset(m_state);
        return {};
    case XKB_COMPOSE_COMPOSED: {
        char utf8[64] = {};
        const int size = xkb_compose_state_get_utf8(m_state, utf8, sizeof utf8);
        xkb_compose_state_reset(m_state);
        return size > 0 ? QString::fromUtf8(utf8, std::min<int>(size, sizeof utf8 - 1)) : QString();
    }
    }
    return alone;
}

void XkbComposer::reset() {
    if (m_state)
        xkb_compose_state_reset(m_state);
}

} // namespace orbel::platform::linuxbackend
