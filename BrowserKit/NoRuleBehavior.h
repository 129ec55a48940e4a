#pragma once

#include "OrbelCore/RawEnum.h"

namespace orbel::browser {

// What happens to a link no rule claims.
enum class NoRuleBehavior {
    // Ask among every usable target.
    askAll,
    // Open the only running target; ask among the running ones, or all, otherwise.
    askRunning,
    // Open the always-target.
    always,
};

} // namespace orbel::browser

namespace orbel {
template <> struct EnumTable<browser::NoRuleBehavior> {
    static constexpr std::array cases{std::pair{browser::NoRuleBehavior::askAll, "askAll"},
                                      std::pair{browser::NoRuleBehavior::askRunning, "askRunning"},
                                      std::pair{browser::NoRuleBehavior::always, "always"}};
};
} // namespace orbel
