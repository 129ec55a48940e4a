/*
 * Checks the pure geometry behind the canvas gestures with tables of points: Shift constraints,
 * corner resizing, handle positions and hit testing. These tests call the functions directly on
 * annotations they build, with no widget. The last test opens a real canvas through CanvasTest and
 * checks that the layout's size and offset, and the widget with them, follow the tool, the crop
 * and the frame.
 */
#include "CanvasFixture.h"

#include "VistrelKit/EditorViews/CanvasGeometry.h"

#include <cmath>

namespace orbel::vistrel::test {
namespace {

using canvas::Handle;

// A tolerance is needed because the constrained points come from square roots and are not exact.
void expectPoint(QPointF actual, QPointF expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

// Lines and arrows keep their length and turn to the nearest multiple of 45 degrees; boxes, and a
// drag without a kind, take the longer side for both.
TEST(CanvasGeometryTest, ShiftTurnsLinesToFortyFiveDegreesAndBoxesToSquares) {
    struct Case {
        const char* name;
        std::optional<AnnotationKind> kind;
        QPointF point;
        QPointF expected;
    };
    const QPointF o(100, 100);
    // The drag (100, 90) is about 134.5 long; on the diagonal that is about 95.1 along each axis.
    const double diagonal = std::hypot(100, 90) / std::sqrt(2.0);
    // The rectangle is dragged 50 by 80, so its side becomes 80 and the corner (180, 180). The
    // ellipse keeps its direction: -10 by -60 becomes -60 by -60. The redaction has no horizontal
    // movement, and zero counts as rightwards.
    const Case cases[] = {
        {"line nearly flat", AnnotationKind::line, {200, 110}, {100 + std::hypot(100, 10), 100}},
        {"arrow nearly diagonal", AnnotationKind::arrow, {200, 190}, {100 + diagonal, 100 + diagonal}},
        {"arrow nearly up", AnnotationKind::arrow, {105, 20}, {100, 100 - std::hypot(5, 80)}},
        {"rectangle", AnnotationKind::rectangle, {150, 180}, {180, 180}},
        {"ellipse towards the top left", AnnotationKind::ellipse, {90, 40}, {40, 40}},
        {"redaction along one axis", AnnotationKind::redact, {100, 160}, {160, 160}},
        {"no kind", std::nullopt, {130, 110}, {130, 130}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectPoint(canvas::constrained(c.point, o, c.kind), c.expected);
    }
}

// The corner opposite the handle stays put and the result has positive sizes. For topRight the
// anchor is (10, 60), so the point (5, 70) gives x from 5 to 10 and y from 60 to 70. The start and
// end handles belong to lines and leave a box as it is.
TEST(CanvasGeometryTest, ACornerDraggedAcrossItsAnchorFlipsTheBox) {
    const QRectF box(10, 10, 100, 50);
    struct Case {
        Handle handle;
        QPointF point;
        QRectF expected;
    };
    const Case cases[] = {
        {Handle::bottomRight, {150, 80}, QRectF(10, 10, 140, 70)},
        {Handle::topLeft, {0, 0}, QRectF(0, 0, 110, 60)},
        {Handle::topRight, {5, 70}, QRectF(5, 60, 5, 10)},
        {Handle::bottomLeft, {200, 0}, QRectF(110, 0, 90, 10)},
        {Handle::start, {0, 0}, box},
        {Handle::end, {0, 0}, box},
    };
    for (const Case& c : cases)
        EXPECT_EQ(canvas::resized(box, c.handle, c.point), c.expected);
}

TEST(CanvasGeometryTest, HandlesByKind) {
    Annotation line;
    line.kind = AnnotationKind::line;
    line.start = QPointF(5, 6);
    line.end = QPointF(50, 60);
    EXPECT_EQ(canvas::handlePoints(line),
              (QList<std::pair<Handle, QPointF>>{{Handle::start, {5, 6}}, {Handle::end, {50, 60}}}));
    Annotation box = line;
    box.kind = AnnotationKind::highlight;
    box.start = QPointF(50, 60); // drawn from its bottom-right
    box.end = QPointF(5, 6);
    // Corners are named by where they lie, not by the order of drawing, so a box drawn backwards
    // still has its top left at (5, 6).
    EXPECT_EQ(canvas::handlePoints(box),
              (QList<std::pair<Handle, QPointF>>{{Handle::topLeft, {5, 6}},
                                                 {Handle::topRight, {50, 6}},
                                                 {Handle::bottomLeft, {5, 60}},
                                                 {Handle::bottomRight, {50, 60}}}));
    Annotation text = line;
    text.kind = AnnotationKind::text;
    // A text has no handles, so it cannot be resized by dragging.
    EXPECT_TRUE(canvas::handlePoints(text).isEmpty());
    // (55, 65) is about 7.1 from the corner (50, 60), within the reach of 8; (60, 70) is about
    // 14.1 away.
    EXPECT_EQ(canvas::handleAt(box, QPointF(55, 65), 8), Handle::bottomRight);
    EXPECT_EQ(canvas::handleAt(box, QPointF(60, 70), 8), std::nullopt);
}

TEST(CanvasGeometryTest, AHollowBoxIsPickedOnlyNearItsOutline) {
    Annotation box;
    box.kind = AnnotationKind::rectangle;
    box.size = StrokeSize::medium; // 5 points wide
    box.start = QPointF(100, 100);
    box.end = QPointF(200, 200);
    struct Case {
        QPointF point;
        bool hollow;
        bool filled;
    };
    // The left edge is at x = 100. A hollow box is hit up to 10 inwards, 5 of stroke plus 5 of
    // tolerance, but just 5 outwards.
    const Case cases[] = {
        {{150, 150}, false, true}, // the middle
        {{109, 150}, true, true},  // within stroke + tolerance of the edge
        {{111, 150}, false, true}, // just past it
        {{96, 150}, true, true},   // outside, within the tolerance
        {{94, 150}, false, false}, // outside the tolerance
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.point));
        box.filled = false;
        EXPECT_EQ(canvas::picks(box, c.point, 5), c.hollow);
        box.filled = true;
        EXPECT_EQ(canvas::picks(box, c.point, 5), c.filled);
    }
    // Too small to have a middle: picked anywhere inside.
    box.filled = false;
    // At 15 points wide, the 10-point bands from opposite edges overlap and leave no hollow
    // middle.
    box.end = QPointF(115, 115);
    EXPECT_TRUE(canvas::picks(box, QPointF(107, 107), 5));
}

class CanvasLayoutTest : public CanvasTest {};

TEST_F(CanvasLayoutTest, TheCanvasSizeFollowsTheToolCropAndFrame) {
    open(400, 300);
    // The crop of 200 by 100 gets 30 of padding on each side, hence 260 by 160. The offset is the
    // padding minus the crop's corner: 30 - 50 = -20 and 30 - 40 = -10.
    model->perform([](EditDocument& d) {
        d.crop = QRectF(50, 40, 200, 100);
        d.frame.enabled = true;
        d.frame.padding = 30;
    });
    struct Case {
        EditorTool tool;
        QSizeF size;
        QPointF offset;
    };
    const Case cases[] = {
        {EditorTool::arrow, {260, 160}, {-20, -10}},
        {EditorTool::select, {260, 160}, {-20, -10}},
        {EditorTool::crop, {400, 300}, {0, 0}}, // the whole image, no frame
        {EditorTool::text, {260, 160}, {-20, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.tool).toStdString());
        model->setTool(c.tool);
        EXPECT_EQ(canvas->layout().canvasSize(), c.size);
        EXPECT_EQ(canvas->layout().offset(), c.offset);
        EXPECT_EQ(canvas->size(), c.size.toSize()) << "the widget follows a tool change";
    }
    model->setTool(EditorTool::arrow);
    // Undo takes back the crop and the frame, which were made in one perform, so the full 400 by
    // 300 returns under the arrow tool.
    model->undo();
    canvas->resizeToContent();
    EXPECT_EQ(canvas->size(), QSize(400, 300));
}

} // namespace
} // namespace orbel::vistrel::test
