#pragma once

#include "../PowerAssertions.h"

#include <map>
#include <optional>

namespace orbel::platform::sim {

// The held assertions by identifier; identifiers count up from 1 and are never reused.
class SimPowerAssertions : public PowerAssertions {
public:
    struct Held {
        PowerAssertionKind kind;
        QString name;
    };

    PowerAssertionResult create(PowerAssertionKind kind, const QString& name) override {
        if (refuseWith)
            return {0, *refuseWith};
        const std::uint32_t id = m_next++;
        held[id] = {kind, name};
        return {id, 0};
    }
    void release(std::uint32_t id) override { held.erase(id); }

    std::map<std::uint32_t, Held> held;
    // While set, every creation fails with this code.
    std::optional<int> refuseWith;

private:
    std::uint32_t m_next = 1;
};

} // namespace orbel::platform::sim
