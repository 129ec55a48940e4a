/*
 * Passes the platform's global key and mouse events on to onKey and onClick. Each monitor is held
 * by its handle, so stop() ends both by emptying the handles.
 */
#include "InputTap.h"

#include "Platform/InputMonitors.h"
#include "Platform/Services.h"

namespace orbel::presentation {

bool InputTap::start(bool keys, bool clicks) {
    stop();
    auto& monitors = platform::service<platform::InputMonitors>();
    if (keys) {
        m_keys = monitors.addGlobalKeyDownMonitor([this](const platform::KeyEvent& key) {
            if (onKey)
                onKey(key);
        });
    }
    if (clicks) {
        m_clicks = monitors.addGlobalMouseDownMonitor([this](int button) {
            // Only the left (0) and right (1) buttons ripple.
            if (onClick && (button == 0 || button == 1))
                onClick(button == 1);
        });
    }
    // Only the kinds asked for are checked, since the handle of the other stays inactive.
    if ((keys && !m_keys.isActive()) || (clicks && !m_clicks.isActive())) {
        stop();
        return false;
    }
    return true;
}

void InputTap::stop() {
    m_keys = {};
    m_clicks = {};
}

} // namespace orbel::presentation
