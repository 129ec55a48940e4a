/*
 * Checks that a fractional frame becomes whole pixels by rounding its edges and not its size, so
 * that neighbouring areas share an edge.
 */
#include "Platform/Linux/PixelEdges.h"

#include <gtest/gtest.h>

namespace orbel::platform::linuxbackend {
namespace {

TEST(PixelEdgesTest, HalvesOfAnOddAreaMeetAndEndOnItsEdges) {
    // A work area 1055 rows high under a 25-row panel, cut in halves and in thirds.
    const struct {
        const char* name;
        QRectF frame;
        // Both halves meet at 527.5, which rounds to 528, so the bottom one is 1055 - 528 = 527
        // high. Rounding its height would give 528 and end at 1056.
        QRect pixels;
    } cases[] = {
        {"top half", {0, 0, 1920, 527.5}, {0, 0, 1920, 528}},
        {"bottom half", {0, 527.5, 1920, 527.5}, {0, 528, 1920, 527}},
        {"first third of 1000", {0, 0, 1000.0 / 3, 1055}, {0, 0, 333, 1055}},
        {"middle third of 1000", {1000.0 / 3, 0, 1000.0 / 3, 1055}, {333, 0, 334, 1055}},
        {"last third of 1000", {2000.0 / 3, 0, 1000.0 / 3, 1055}, {667, 0, 333, 1055}},
        {"whole pixels stay", {300, 200, 702, 525}, {300, 200, 702, 525}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pixelEdges(c.frame), c.pixels) << c.name;
    // QRect's bottom() is the last row inside, hence the 1: 528 + 527 - 1 + 1 = 1055.
    EXPECT_EQ(pixelEdges(cases[1].frame).bottom() + 1, 1055) << "the bottom half stays above the panel";
}

} // namespace
} // namespace orbel::platform::linuxbackend
