#pragma once

#include <QString>

#include <cstdint>

namespace orbel::platform {

// What a power assertion keeps awake while it is held: the display and the system, or only the
// system (the display may blank and lock).
enum class PowerAssertionKind { displayAndSystem, systemOnly };

// A new assertion's identifier (never 0), or 0 and the system's error code.
struct PowerAssertionResult {
    std::uint32_t id = 0;
    int error = 0;
};

// Keeps the computer from sleeping on idle while an assertion is held. The name tells the
// system (and the user who asks it) who is keeping the computer awake and why.
class PowerAssertions {
public:
    virtual ~PowerAssertions() = default;

    virtual PowerAssertionResult create(PowerAssertionKind kind, const QString& name) = 0;
    // An identifier that is not held is ignored.
    virtual void release(std::uint32_t id) = 0;
};

} // namespace orbel::platform
