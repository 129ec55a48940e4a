/*
 * Finds the cards that can stay put and emits a move for each of the others. keptInPlace marks the
 * stayers. steps then walks the wanted order from its front, so the moves must be applied in
 * sequence.
 */
#include "VaralStacking.h"

#include <algorithm>

namespace orbel::vistrel::VaralStacking {

namespace {
// Which entries of `wanted` already lie in order in `shown`: the longest increasing run of their
// places there.
std::vector<bool> keptInPlace(const std::vector<QUuid>& shown, const std::vector<QUuid>& wanted) {
    const std::size_t n = wanted.size();
    std::vector<std::ptrdiff_t> place(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
        if (const auto it = std::find(shown.begin(), shown.end(), wanted[i]); it != shown.end())
            place[i] = it - shown.begin();
    }
    // Shown A B C D and wanted D A B C give places 3 0 1 2 and lengths 1 1 2 3: only D moves,
    // below A.
    std::vector<std::size_t> length(n, 0);
    std::vector<std::ptrdiff_t> previous(n, -1);
    std::ptrdiff_t best = -1;
    for (std::size_t i = 0; i < n; ++i) {
        if (place[i] < 0)
            continue;
        length[i] = 1;
        for (std::size_t j = 0; j < i; ++j) {
            if (place[j] >= 0 && place[j] < place[i] && length[j] + 1 > length[i]) {
                length[i] = length[j] + 1;
                previous[i] = std::ptrdiff_t(j);
            }
        }
        if (best < 0 || length[i] > length[std::size_t(best)])
            best = std::ptrdiff_t(i);
    }
    std::vector<bool> kept(n, false);
    // With no shared card best is still -1, so nothing is kept.
    for (std::ptrdiff_t i = best; i >= 0; i = previous[std::size_t(i)])
        kept[std::size_t(i)] = true;
    return kept;
}
} // namespace

std::vector<Step> steps(const std::vector<QUuid>& shown, const std::vector<QUuid>& wanted) {
    const std::vector<bool> kept = keptInPlace(shown, wanted);
    std::vector<Step> result;
    // A card's neighbour in front is settled before the card goes below it.
    for (std::size_t i = wanted.size(); i-- > 0;) {
        if (kept[i])
            continue;
        result.push_back(
            {.id = wanted[i], .below = i + 1 < wanted.size() ? std::optional(wanted[i + 1]) : std::nullopt});
    }
    return result;
}

} // namespace orbel::vistrel::VaralStacking
