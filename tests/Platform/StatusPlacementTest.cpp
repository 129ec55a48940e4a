#include "Platform/StatusPlacement.h"

#include <gtest/gtest.h>

namespace orbel::platform {
namespace {

// A 1920 × 1080 screen (y up) whose tray of 24 points lies along one edge, outside the work area:
// a 380 × 200 window opens on the side of the icon facing the screen, 6 points from it, wholly in
// the work area, and a taller one is cut to the room there is.
TEST(StatusPlacementTest, OpensTowardsTheScreenFromATrayAtAnyEdge) {
    using Edge = StatusPlacement::Edge;
    struct Case {
        const char* name;
        QRectF item;
        QRectF area;
        Edge edge;
        QRectF frame;
    };
    const Case cases[] = {
        {"top", QRectF(1800, 1057, 22, 22), QRectF(0, 0, 1920, 1056), Edge::top, QRectF(1532, 851, 380, 200)},
        {"bottom", QRectF(1800, 1, 22, 22), QRectF(0, 24, 1920, 1056), Edge::bottom, QRectF(1532, 29, 380, 200)},
        {"bottom, at the left end", QRectF(0, 1, 22, 22), QRectF(0, 24, 1920, 1056), Edge::bottom,
         QRectF(8, 29, 380, 200)},
        {"left", QRectF(1, 500, 22, 22), QRectF(24, 0, 1896, 1080), Edge::left, QRectF(29, 322, 380, 200)},
        {"right, at the bottom", QRectF(1897, 0, 22, 22), QRectF(0, 0, 1896, 1080), Edge::right,
         QRectF(1511, 8, 380, 200)},
        // Two monitors: the right one's tray at its bottom.
        {"second monitor's bottom", QRectF(3000, 1, 22, 22), QRectF(1920, 24, 1920, 1056), Edge::bottom,
         QRectF(2821, 29, 380, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StatusPlacement placement(c.item, c.area, 6, 8);
        EXPECT_EQ(placement.edge(), c.edge);
        EXPECT_EQ(placement.frame(QSizeF(380, 200)), c.frame);
        const QRectF tall = placement.frame(QSizeF(380, 5000));
        EXPECT_TRUE(c.area.contains(tall)) << tall.y() << " " << tall.height();
        EXPECT_FALSE(tall.intersects(c.item));
    }
}

} // namespace
} // namespace orbel::platform
