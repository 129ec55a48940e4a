#pragma once

#include "Platform/Handle.h"
#include "Platform/KeyEvent.h"

#include <functional>

namespace orbel::presentation {

// Watches key presses and left and right clicks in every program, only while started; the input
// itself goes on unchanged.
class InputTap {
public:
    std::function<void(const platform::KeyEvent&)> onKey;
    // The right button, or else the left one.
    std::function<void(bool right)> onClick;

    // Stops first, then watches what is asked. False when the desktop refuses to let a kind be
    // watched; nothing is watched then. Asking for nothing watches nothing and answers true.
    bool start(bool keys, bool clicks);
    void stop();
    bool isWatchingKeys() const { return m_keys.isActive(); }
    bool isWatchingClicks() const { return m_clicks.isActive(); }

private:
    platform::Handle m_keys;
    platform::Handle m_clicks;
};

} // namespace orbel::presentation
