#pragma once

#include "Handle.h"

#include <functional>

namespace orbel::platform {

// Where the computer draws its power from. `unknown` when the system does not say, which is
// never taken for mains.
enum class PowerSourceKind { mains, battery, unknown };

class PowerSource {
public:
    virtual ~PowerSource() = default;

    virtual PowerSourceKind current() const = 0;
    // Tells on the main thread each time the source may have changed.
    virtual Handle observeChanges(std::function<void()> changed) = 0;
};

} // namespace orbel::platform
