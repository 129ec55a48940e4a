#pragma once

#include <QUuid>

#include <optional>
#include <vector>

namespace orbel::vistrel::VaralStacking {

// One restacking: the card's panel goes just below another's, or to the front.
struct Step {
    QUuid id;
    std::optional<QUuid> below;
    bool operator==(const Step&) const = default;
};

// The fewest steps that turn the stacking `shown` (back to front) into `wanted` (back to front):
// the longest run of `wanted` that `shown` already holds in order stays where it is, every other
// card goes below its neighbour in front, front to back. A card missing from `shown` is among
// those that move. Each step moves one window only, so the cards that keep their place never pass
// under the pointer and get no crossing events.
std::vector<Step> steps(const std::vector<QUuid>& shown, const std::vector<QUuid>& wanted);

} // namespace orbel::vistrel::VaralStacking
