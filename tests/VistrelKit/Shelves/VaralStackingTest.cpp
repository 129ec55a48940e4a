/*
 * Checks that the steps from one stacking of panels to another are both right and few. Each case
 * asks for the steps, counts them, then plays them on a copy of the shown stacking and compares
 * the result with the wanted one. Stackings are listed from back to front.
 */
#include "VistrelKit/Shelves/VaralStacking.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orbel::vistrel::test {
namespace {

// Plays the steps on a stacking the way the window system does: a panel goes to the front, or
// just below another.
std::vector<QUuid> played(std::vector<QUuid> stacking, const std::vector<VaralStacking::Step>& steps) {
    for (const auto& step : steps) {
        // Taken out first, so that the place searched for next is found in the list without the
        // moving panel. Inserting at another panel's place puts this one just behind it; the end
        // of the list is the front.
        std::erase(stacking, step.id);
        const auto at =
            step.below ? std::find(stacking.begin(), stacking.end(), *step.below) : stacking.end();
        stacking.insert(at, step.id);
    }
    return stacking;
}

TEST(VaralStackingTest, OnlyThePanelsOutOfPlaceMove) {
    std::vector<QUuid> ids;
    for (int i = 0; i < 30; ++i)
        ids.push_back(QUuid::createUuid());
    // Back to front: the oldest at the back, the newest in front.
    const std::vector<QUuid> strip(ids.rbegin(), ids.rend());
    // Index 0 is the newest card and 29 the oldest; the chosen card leaves its place for the
    // front.
    const auto expanding = [&](std::size_t index) {
        std::vector<QUuid> order = strip;
        std::erase(order, ids[index]);
        order.push_back(ids[index]);
        return order;
    };
    const auto without = [&](std::size_t index) {
        std::vector<QUuid> order = strip;
        std::erase(order, ids[index]);
        return order;
    };
    // When 21 slides out instead of 20, card 20 returns behind 19 and 21 goes to the front: 2
    // moves.
    const struct {
        const char* name;
        std::vector<QUuid> shown;
        std::vector<QUuid> wanted;
        std::size_t moves;
    } cases[] = {
        {"nothing changes", strip, strip, 0},
        {"a card slides out", strip, expanding(20), 1},
        {"the oldest slides out", strip, expanding(29), 1},
        {"it slides back", expanding(20), strip, 1},
        {"the next one slides out instead", expanding(20), expanding(21), 2},
        {"a new card hangs in front", without(0), strip, 1},
        {"a card in the middle is new", without(12), strip, 1},
        {"nothing was shown", {}, strip, 30},
        {"a card went", strip, without(7), 0},
    };
    for (const auto& c : cases) {
        const auto steps = VaralStacking::steps(c.shown, c.wanted);
        EXPECT_EQ(steps.size(), c.moves) << c.name;
        std::vector<QUuid> shown = c.shown;
        // Panels no longer wanted vanish without a step, which is why "a card went" expects 0.
        std::erase_if(shown,
                      [&](const QUuid& id) { return std::ranges::find(c.wanted, id) == c.wanted.end(); });
        EXPECT_EQ(played(shown, steps), c.wanted) << c.name;
    }
}

} // namespace
} // namespace orbel::vistrel::test
