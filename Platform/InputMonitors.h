#pragma once

#include "Handle.h"
#include "KeyEvent.h"

#include <functional>

namespace orbel::platform {

// Watching keyboard and mouse input.
class InputMonitors {
public:
    enum class Disposition { pass, swallow };
    using LocalKeyMonitor = std::function<Disposition(const KeyEvent&)>;

    virtual ~InputMonitors() = default;

    // Sees every key going down in any of this program's windows, on the main thread, before
    // the window does. The newest monitor is asked first; a swallowed key reaches no other
    // monitor, no window and no menu shortcut.
    virtual Handle addLocalKeyMonitor(LocalKeyMonitor monitor) = 0;
};

} // namespace orbel::platform
