#pragma once

#include "BrowserTarget.h"

#include <vector>

namespace orbel::browser {

// Where a link goes: into one target at once, or to the user's choice among targets (none to
// offer when the list is empty).
struct RoutingDecision {
    enum class Kind { open, ask };

    Kind kind = Kind::ask;
    // The one target to open for `open`; the choices, in order, for `ask`.
    std::vector<BrowserTarget> targets;

    static RoutingDecision open(BrowserTarget target) { return {Kind::open, {std::move(target)}}; }
    static RoutingDecision ask(std::vector<BrowserTarget> choices) { return {Kind::ask, std::move(choices)}; }

    bool operator==(const RoutingDecision&) const = default;
};

} // namespace orbel::browser
