#pragma once

#include "Handle.h"

#include <functional>

namespace orbel::platform {

// The session coming back to the user: the computer waking from sleep, the screen being unlocked.
class SessionEvents {
public:
    virtual ~SessionEvents() = default;

    // Each tells on the main thread every time it happens.
    virtual Handle observeWake(std::function<void()> observer) = 0;
    virtual Handle observeUnlock(std::function<void()> observer) = 0;
};

} // namespace orbel::platform
