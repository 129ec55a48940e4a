/*
 * Pins down the overlay's layout arithmetic with fixed numbers, without opening a window or a
 * session. Rectangles are in view points with y growing downwards, except where a pixel scale
 * turns them into image pixels. The label, the loupe and the toolbar share a pattern: a preferred
 * side first, then another when the view lacks room, so the cases sit on both sides of that
 * change.
 */
#include "VistrelKit/Capture/OverlayGeometry.h"
#include "VistrelKit/Capture/OverlayPainter.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace orbel::vistrel::overlaygeometry {
namespace {

// 100.4 × 50.5 points at pixel scale 2 are 200.8 × 101, rounded to 201 × 101; a limit of 100
// shrinks both edges by the same factor, to 100 × 50. OutputScale::points leaves the pixel scale
// out. A limit of 0 means none, and a long edge equal to the limit stays as it is.
TEST(OverlayGeometry, OutputSizeFollowsScaleAndLongEdgeLimit) {
    struct Case {
        QSizeF points;
        double pixelScale;
        OutputScale scale;
        qint64 limit;
        QSize expected;
    } cases[] = {
        {{100.4, 50.5}, 2, OutputScale::retina, 0, {201, 101}},
        {{100.4, 50.5}, 2, OutputScale::retina, 100, {100, 50}},
        {{100.4, 50.5}, 2, OutputScale::points, 0, {100, 51}},
        {{300, 600}, 1, OutputScale::points, 150, {75, 150}},
        {{300, 600}, 1, OutputScale::points, 600, {300, 600}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outputSize(c.points, c.pixelScale, c.scale, c.limit), c.expected) << c.points.width();
}

TEST(OverlayGeometry, SelectionIsSquareWithShiftAndCutToTheView) {
    const QRectF view(0, 0, 1440, 900);
    // The drag covers 60 across and 30 down; the longer side wins, and the square grows from the
    // anchor in the drag's direction, here left and down.
    EXPECT_EQ(selectionRect({100, 100}, {40, 130}, true, view), QRectF(40, 100, 60, 60));
    EXPECT_EQ(selectionRect({100, 100}, {40, 130}, false, view), QRectF(40, 100, 60, 30));
    EXPECT_EQ(selectionRect({1400, 10}, {1500, 20}, false, view), QRectF(1400, 10, 40, 10));
    // A drag without extent gives no rectangle at all, not an empty one.
    EXPECT_EQ(selectionRect({10, 10}, {10, 10}, false, view), std::nullopt);
}

TEST(OverlayGeometry, SizeLabelGoesAboveElseBelowElseInside) {
    const QSizeF view(1440, 900);
    const QSizeF text(80, 14);
    // The box adds 16 to the text's width and 8 to its height, and keeps 6 points from the
    // selection. Above a selection at y 10 it would start at -18, so the next case goes below, at
    // 210 + 6.
    EXPECT_EQ(labelBox(text, QRectF(200, 300, 400, 200), view), QRectF(200, 300 - 22 - 6, 96, 22));
    EXPECT_EQ(labelBox(text, QRectF(200, 10, 400, 200), view), QRectF(200, 216, 96, 22));
    EXPECT_EQ(labelBox(text, QRectF(200, 0, 400, 900), view), QRectF(200, 6, 96, 22));
    // Kept 4 points inside the left and right edges.
    EXPECT_EQ(labelBox(text, QRectF(-50, 300, 100, 100), view).x(), 4);
    EXPECT_EQ(labelBox(text, QRectF(1400, 300, 40, 100), view).x(), 1440 - 96 - 4);
}

TEST(OverlayGeometry, SizeLabelTextNamesAHoveredWindowOrElementOnlyWhenItHasAName) {
    const struct {
        CaptureMode mode;
        std::optional<QString> name;
        QString levelNote;
        std::optional<QRectF> selection;
        QString expected;
    } cases[] = {
        {CaptureMode::window, "Editor · notas.txt", "", std::nullopt, "Editor · notas.txt  ·  362 × 265"},
        {CaptureMode::window, "", "", std::nullopt, "362 × 265"},
        {CaptureMode::window, "Editor", "", QRectF(0, 0, 362, 265), "362 × 265"},
        {CaptureMode::element, "Push button", "nível 1 de 2", std::nullopt,
         "Push button  ·  362 × 265  ·  nível 1 de 2"},
        {CaptureMode::area, "Editor", "", std::nullopt, "362 × 265"},
    };
    // A name counts only in window and element mode and only before a selection exists; an empty
    // name also drops its separator.
    for (const auto& c : cases) {
        OverlayPicture picture;
        picture.mode = c.mode;
        picture.highlightName = c.name;
        picture.levelNote = c.levelNote;
        picture.selection = c.selection;
        picture.outputSize = QSize(362, 265);
        EXPECT_EQ(sizeLabelText(picture), c.expected);
    }
}

TEST(OverlayGeometry, LoupeFlipsNearTheFarEdges) {
    const QSizeF view(1440, 900);
    EXPECT_EQ(loupeFrame({100, 100}, view), QRectF(122, 122, 112, 112));
    // To the right the loupe would end at 1300 + 22 + 112 = 1434, still inside 1440, yet it flips:
    // a margin is kept at the edge.
    EXPECT_EQ(loupeFrame({1300, 100}, view), QRectF(1300 - 134, 122, 112, 112));
    EXPECT_EQ(loupeFrame({100, 800}, view), QRectF(122, 800 - 156, 112, 112));
    // The pointer is at pixel (201, 100), and the 28-pixel source square starts 14 before it on
    // both axes.
    EXPECT_EQ(loupeSource({100.5, 50}, 2), QRect(187, 86, 28, 28));
}

TEST(OverlayGeometry, PixelRectGrowsOutToWholePixelsInsideTheImage) {
    const QSize image(200, 100);
    // Doubled, the edges are 20.4, 21.4, 60.6 and 31.4; the near ones round down and the far ones
    // up, which gives 20 to 61 and 21 to 32.
    EXPECT_EQ(pixelRect({10.2, 10.7, 20.1, 5.0}, 2, image), QRect(20, 21, 41, 11));
    EXPECT_EQ(pixelRect({90, 40, 50, 50}, 1, image), QRect(90, 40, 50, 50));
    EXPECT_EQ(pixelRect({190, 90, 30, 30}, 1, image), QRect(190, 90, 10, 10)) << "cut to the image";
    EXPECT_EQ(pixelRect({10, 10, 0.2, 0.2}, 1, image), QRect(10, 10, 1, 1)) << "half a pixel is one";
    EXPECT_FALSE(pixelRect({300, 10, 20, 20}, 1, image)) << "wholly outside";
}

// The gap is 10 points. Below a selection ending at 880 the bar would reach 926, past 900, so it
// goes to 800 - 10 - 36 = 754. Sideways it stays 8 points inside the view: 1440 - 400 - 8 = 1032.
TEST(OverlayGeometry, InlineToolbarGoesBelowThenAboveThenInsideAndStaysInTheView) {
    const QSizeF view(1440, 900);
    const QSizeF bar(400, 36);
    struct Case {
        QRectF edited;
        QPointF expected;
    } cases[] = {
        {{500, 100, 200, 100}, {300, 210}},   // below, right edges aligned
        {{500, 800, 200, 80}, {300, 754}},    // no room below: above
        {{500, 0, 200, 900}, {300, 854}},     // whole height: inside, 10 above its bottom
        {{0, 100, 100, 100}, {8, 210}},       // narrower than the bar at the left edge
        {{1200, 100, 240, 100}, {1032, 210}}, // never past the right edge
    };
    for (const Case& c : cases)
        EXPECT_EQ(toolbarOrigin(bar, c.edited, view), c.expected) << c.edited.y();
}

} // namespace
} // namespace orbel::vistrel::overlaygeometry
