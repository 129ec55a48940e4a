/*
 * Pins down what AnnotationRenderer measures and paints. The first tests check plain numbers:
 * stroke, font and padding tables, arrow heads, text sizes, bounds, distances and hits. The later
 * ones paint through drawn(), which sets up a white image, a scaled painter and an Environment,
 * and then probe single pixels chosen well inside a shape or clearly outside it. Sizes are in
 * points of the capture, so the scale passed to drawn() must change the density of the result but
 * not its look.
 */
#include "VistrelKit/Editor/AnnotationRenderer.h"
#include "tests/VistrelKit/Editor/RenderFixtures.h"
#include "tests/support/SimTest.h"

#include <cmath>

namespace orbel::vistrel {
namespace {

using namespace fixtures;

class AnnotationRendererTest : public test::SimTest {
protected:
    // Draws onto a white image of `size` points at `scale` device pixels per point.
    static QImage drawn(const QList<Annotation>& annotations, QSize size = {100, 100}, double scale = 1,
                        std::optional<QUuid> hidden = std::nullopt, QImage base = {}) {
        // The image grows with the scale, so 100 x 100 points at scale 4 give 400 x 400 pixels,
        // while the annotations keep their coordinates in points.
        QImage image(size * scale, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.scale(scale, scale);
        AnnotationRenderer::Environment environment;
        // The base is the picture that redactions are made from, apart from the image painted on.
        // A null one is replaced by plain white of the same size in points.
        environment.base = base.isNull() ? solid(size.width(), size.height(), Qt::white) : base;
        // Has to follow the painter's scale, or shadows would differ from one density to the next.
        environment.shadowScale = scale;
        environment.hiddenID = hidden;
        AnnotationRenderer::draw(annotations, painter, environment);
        // The painter must let go of the image before it is handed back.
        painter.end();
        return image;
    }

    // A filled rectangle gives flat colour over its area, so a pixel inside it can be compared
    // exactly.
    static Annotation filledBox(QRectF rect, RGBA color) {
        Annotation a = mark(AnnotationKind::rectangle, rect.topLeft(), rect.bottomRight(), color);
        a.filled = true;
        return a;
    }

    // Compares exactly, so even the faint edge of a shadow or a smoothed line counts as something
    // drawn.
    static bool allWhite(const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    return false;
        return true;
    }
};

TEST_F(AnnotationRendererTest, SizeTableGivesStrokeFontAndBadgeLengths) {
    struct Case {
        StrokeSize size;
        double stroke, font, radius;
    };
    for (const Case& c : {Case{StrokeSize::small, 3, 15, 11}, Case{StrokeSize::medium, 5, 21, 15},
                          Case{StrokeSize::large, 8, 30, 21}}) {
        EXPECT_EQ(AnnotationRenderer::strokeWidth(c.size), c.stroke);
        EXPECT_EQ(AnnotationRenderer::fontSize(c.size), c.font);
        EXPECT_EQ(AnnotationRenderer::counterRadius(c.size), c.radius);
    }
}

TEST_F(AnnotationRendererTest, TextPaddingDependsOnSizeAndFill) {
    struct Case {
        StrokeSize size;
        bool filled;
        double horizontal, vertical;
    };
    // The padding is a share of the font size: 0.45 by 0.22 when filled, 0.12 by 0.05 when not.
    // Medium text at 21 points filled gives 9.45 and 4.62.
    const Case cases[] = {
        {StrokeSize::small, true, 6.75, 3.3},    {StrokeSize::medium, true, 9.45, 4.62},
        {StrokeSize::large, true, 13.5, 6.6},    {StrokeSize::small, false, 1.8, 0.75},
        {StrokeSize::medium, false, 2.52, 1.05}, {StrokeSize::large, false, 3.6, 1.5},
    };
    for (const Case& c : cases) {
        const QSizeF padding =
            AnnotationRenderer::textPadding(text({0, 0}, "x", c.filled, RGBA::red, c.size));
        EXPECT_NEAR(padding.width(), c.horizontal, 1e-9);
        EXPECT_NEAR(padding.height(), c.vertical, 1e-9);
    }
}

// The head is 3.4 stroke widths long but at least 12 points, and then cut to 60 % of the arrow.
// The cut comes last, so a short arrow can fall below the 12 points.
TEST_F(AnnotationRendererTest, ArrowHeadsNeverExceedSixtyPercentOfTheArrow) {
    struct Case {
        QPointF start, end;
        StrokeSize size;
        std::optional<double> length;
    };
    const Case cases[] = {
        {{10, 10}, {12, 10}, StrokeSize::medium, std::nullopt}, // 2 points: nothing to draw
        {{10, 10}, {40, 10}, StrokeSize::medium, 17},           // min(18, max(12, 17))
        {{0, 0}, {15, 0}, StrokeSize::small, 9},                // min(9, max(12, 10.2))
        {{0, 0}, {300, 400}, StrokeSize::large, 27.2},          // 3.4 × 8
        {{0, 0}, {100, 0}, StrokeSize::small, 12},              // the 12-point floor
    };
    for (const Case& c : cases) {
        const auto head =
            AnnotationRenderer::arrowHead(mark(AnnotationKind::arrow, c.start, c.end, RGBA::red, c.size));
        // Asserted first, so that the lengths below are read only when both the head and the
        // expected value exist.
        ASSERT_EQ(head.has_value(), c.length.has_value());
        if (!head)
            continue;
        EXPECT_NEAR(head->length, *c.length, 1e-9);
        EXPECT_NEAR(head->halfWidth, *c.length / 2, 1e-9);
        // The base lies `length` back from the tip, on the arrow.
        EXPECT_NEAR(std::hypot(c.end.x() - head->base.x(), c.end.y() - head->base.y()), *c.length, 1e-9);
        // Together with the length this fixes the base: the right distance from the tip alone
        // would also allow a point beside the arrow or beyond its end.
        EXPECT_NEAR(AnnotationRenderer::distance(head->base, c.start, c.end), 0, 1e-9);
    }
}

TEST_F(AnnotationRendererTest, CounterDigitsShrinkFromTwoDigitsOn) {
    // One digit takes 1.15 of the badge radius, two digits 0.95: for radius 15 that is 17.25 and
    // 14.25. A small badge, radius 11, gives 12.65.
    EXPECT_NEAR(AnnotationRenderer::counterFontSize(counter({0, 0}, 9)), 17.25, 1e-9);
    EXPECT_NEAR(AnnotationRenderer::counterFontSize(counter({0, 0}, 10)), 14.25, 1e-9);
    EXPECT_NEAR(AnnotationRenderer::counterFontSize(counter({0, 0}, 3, RGBA::red, StrokeSize::small)), 12.65,
                1e-9);
}

TEST_F(AnnotationRendererTest, ContrastColourIsBlackOnlyOnLightColours) {
    EXPECT_EQ(AnnotationRenderer::contrastColor(RGBA::yellow), RGBA::black);
    EXPECT_EQ(AnnotationRenderer::contrastColor(RGBA::white), RGBA::black);
    EXPECT_EQ(AnnotationRenderer::contrastColor(RGBA::red), RGBA::white);
    EXPECT_EQ(AnnotationRenderer::contrastColor(RGBA::blue), RGBA::white);
    // Green is the close case: it looks light but still takes white.
    EXPECT_EQ(AnnotationRenderer::contrastColor(RGBA::green), RGBA::white); // luma 0.57
    // Alpha plays no part.
    EXPECT_EQ(AnnotationRenderer::contrastColor(RGBA{1, 1, 1, 0}), RGBA::black);
}

TEST_F(AnnotationRendererTest, TextIsMeasuredInWholePointsAndEmptyTextAsOneLine) {
    const Annotation empty = text({5, 7}, QString(), false);
    const QSizeF oneLine = AnnotationRenderer::textSize(empty);
    EXPECT_GT(oneLine.height(), 0);
    // Empty text measures like a single space, so an empty box keeps the height of a line. The
    // position plays no part in the size.
    EXPECT_EQ(oneLine, AnnotationRenderer::textSize(text({0, 0}, QStringLiteral(" "), false)));

    const Annotation words = text({0, 0}, QStringLiteral("Olá, mundo"), true);
    const QSizeF size = AnnotationRenderer::textSize(words);
    // Equal to its own ceiling means already a whole number.
    EXPECT_EQ(size.width(), std::ceil(size.width()));
    // A filled box measures the same as a plain one, since textSize() leaves the padding out;
    // bounds() adds it.
    EXPECT_EQ(size.height(), oneLine.height());
    EXPECT_GT(size.width(), oneLine.width());

    // Lines break only at newlines; the replacement text is measured in place of the stored one.
    const QSizeF twoLines = AnnotationRenderer::textSize(words, QStringLiteral("Olá,\nmundo"));
    // Rounding to whole points may make two lines differ by up to a point from twice one line.
    EXPECT_NEAR(twoLines.height(), 2 * oneLine.height(), 1);
    EXPECT_LT(twoLines.width(), size.width());

    // Larger sizes measure larger; the measure does not depend on any device.
    EXPECT_GT(AnnotationRenderer::textSize(text({0, 0}, "Olá", false, RGBA::red, StrokeSize::large)).width(),
              AnnotationRenderer::textSize(text({0, 0}, "Olá", false, RGBA::red, StrokeSize::small)).width());

    // The empty box still has a one-line bounds, padded.
    const QRectF box = AnnotationRenderer::bounds(empty);
    // The start is the corner of the padded box, so the padding moves the text inward and the box
    // grows to the right and down.
    EXPECT_EQ(box.topLeft(), QPointF(5, 7));
    EXPECT_NEAR(box.height(), oneLine.height() + 2 * 1.05, 1e-9);
}

TEST_F(AnnotationRendererTest, BoundsOfEachKind) {
    const Annotation arrow = mark(AnnotationKind::arrow, {50, 40}, {10, 20}, RGBA::red, StrokeSize::large);
    // Arrows and lines grow by two stroke widths on each side: 2 × 8 is 16 here. The ends are
    // given right to left, so the corners have to be put in order first.
    EXPECT_EQ(AnnotationRenderer::bounds(arrow), QRectF(10 - 16, 20 - 16, 40 + 32, 20 + 32));
    const Annotation line = mark(AnnotationKind::line, {0, 0}, {10, 0}, RGBA::red, StrokeSize::small);
    // A flat line has no height of its own; the margin of 2 × 3 on either side gives it 12.
    EXPECT_EQ(AnnotationRenderer::bounds(line), QRectF(-6, -6, 22, 12));
    // A badge is centred on its start: 30 - 15 and 40 - 15, with sides of twice the radius.
    EXPECT_EQ(AnnotationRenderer::bounds(counter({30, 40}, 1)), QRectF(15, 25, 30, 30));
    for (const AnnotationKind kind : {AnnotationKind::rectangle, AnnotationKind::ellipse,
                                      AnnotationKind::highlight, AnnotationKind::redact})
        EXPECT_EQ(AnnotationRenderer::bounds(mark(kind, {40, 30}, {10, 50})), QRectF(10, 30, 30, 20));
}

TEST_F(AnnotationRendererTest, DistanceToASegment) {
    struct Case {
        QPointF p, a, b;
        double distance;
    };
    const Case cases[] = {
        {{5, 3}, {0, 0}, {10, 0}, 3},   // beside the middle
        {{-3, 4}, {0, 0}, {10, 0}, 5},  // before the start: to the start
        {{13, -4}, {0, 0}, {10, 0}, 5}, // past the end: to the end
        {{3, 4}, {0, 0}, {0, 0}, 5},    // a zero-length segment is its point
        {{7, 7}, {7, 7}, {7, 7}, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AnnotationRenderer::distance(c.p, c.a, c.b), c.distance, 1e-12);
}

TEST_F(AnnotationRendererTest, HitTests) {
    const Annotation big = mark(AnnotationKind::rectangle, {0, 0}, {100, 60}); // medium: w = 5
    // With stroke 5 and tolerance 4 the limit is 2 × (5 + 4) = 18. At 16 points a side the bands
    // from opposite edges meet, so the whole box can be hit.
    const Annotation small = mark(AnnotationKind::rectangle, {0, 0}, {16, 16});
    Annotation filled = big;
    filled.filled = true;
    const Annotation ellipse = mark(AnnotationKind::ellipse, {0, 0}, {100, 60});
    // Stroke 8, so 1.5 w is 12. The reach is the larger of that and the tolerance, not their sum:
    // 12.1 misses with tolerance 5, while 14 hits with tolerance 14.
    const Annotation arrow = mark(AnnotationKind::arrow, {0, 0}, {100, 0}, RGBA::red, StrokeSize::large);
    const Annotation badge = counter({50, 50}, 1); // radius 15

    struct Case {
        const char* what;
        Annotation annotation;
        QPointF point;
        double tolerance;
        bool hit;
    };
    // For the outlined box the band runs from t outside the edge to w + t inside it, so 8.9 hits
    // and 9 does not. Least edges belong to the area and greatest ones do not: a badge from 35 to
    // 65 is hit at 35 and missed at 65 until a tolerance pushes the edge out.
    const Case cases[] = {
        {"outlined centre misses when larger than 2(w+t)", big, {50, 30}, 4, false},
        {"outlined centre hits when smaller than 2(w+t)", small, {8, 8}, 4, true},
        {"outlined band inside the edge", big, {8.9, 30}, 4, true},
        {"just past the band", big, {9, 30}, 4, false},
        {"tolerance outside the edge", big, {-4, 30}, 4, true},
        {"beyond the tolerance", big, {-4.1, 30}, 4, false},
        {"the outer maximum edge is outside (half-open)", big, {104, 30}, 4, false},
        {"filled centre", filled, {50, 30}, 4, true},
        {"ellipse tested as its rectangle", ellipse, {2, 2}, 0, true},
        {"arrow within 1.5 w", arrow, {50, 12}, 5, true},
        {"arrow beyond 1.5 w", arrow, {50, 12.1}, 5, false},
        {"arrow within a larger tolerance", arrow, {50, 14}, 14, true},
        {"counter square corner", badge, {35, 35}, 0, true},
        {"counter square maximum edge", badge, {65, 50}, 0, false},
        {"counter with tolerance", badge, {65, 50}, 0.5, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnnotationRenderer::hitTest(c.annotation, c.point, c.tolerance), c.hit) << c.what;
}

TEST_F(AnnotationRendererTest, RedactionsThenHighlightsThenEverythingElse) {
    // Listed last, but drawn first: the rectangle listed before it lies on top.
    Annotation redact = redaction(QRectF(30, 30, 40, 40), RedactStyle::solid);
    redact.color = RGBA::blue;
    const QImage first = drawn({filledBox(QRectF(10, 10, 40, 40), RGBA::red), redact});
    // (40, 40) lies in both boxes and shows which one is on top; (60, 60) lies in the redaction
    // alone and shows that it was drawn.
    EXPECT_EQ(first.pixel(40, 40), RGBA::red.toColor().rgb());
    EXPECT_EQ(first.pixel(60, 60), RGBA::blue.toColor().rgb());

    // A highlight lies above a redaction and below a shape listed before both.
    Annotation white = redaction(QRectF(0, 0, 100, 100), RedactStyle::solid);
    white.color = RGBA::white;
    const Annotation highlight = mark(AnnotationKind::highlight, {20, 20}, {80, 80}, RGBA::yellow);
    const QImage second = drawn({filledBox(QRectF(40, 40, 20, 20), RGBA::red), highlight, white});
    // Were the white redaction above the highlight, this pixel would be pure white with blue at
    // 255.
    EXPECT_LT(qBlue(second.pixel(25, 25)), 200); // multiplied yellow over the white redaction
    EXPECT_EQ(qRed(second.pixel(25, 25)), 255);
    // The exact red shows that the highlight lies below the box; above it, the highlight would be
    // free to tint it.
    EXPECT_EQ(second.pixel(50, 50), RGBA::red.toColor().rgb());
}

TEST_F(AnnotationRendererTest, SolidRedactionsAreOpaqueWhateverTheColourSays) {
    Annotation redact = redaction(QRectF(10, 10, 30, 30), RedactStyle::solid);
    redact.color = RGBA{0, 0, 0, 0.1};
    // At an alpha of 0.1 the white ground would show through as light grey, and so would whatever
    // a redaction is meant to hide.
    EXPECT_EQ(drawn({redact}).pixel(20, 20), qRgb(0, 0, 0));
}

TEST_F(AnnotationRendererTest, AFailedRedactionPictureIsCoveredInGrey) {
    // A base image too small to hold the rectangle: no picture can be made of it.
    QImage tiny = solid(4, 4, Qt::red);
    const QImage image =
        drawn({redaction(QRectF(20, 20, 40, 40), RedactStyle::blur)}, {100, 100}, 1, {}, tiny);
    // The area is still covered when no picture can be made, so a failure does not reveal what
    // lies beneath.
    EXPECT_NEAR(qRed(image.pixel(40, 40)), 128, 1);
    // The grey value equals the red channel, as it does in a neutral grey.
    EXPECT_EQ(qGray(image.pixel(40, 40)), qRed(image.pixel(40, 40)));
}

TEST_F(AnnotationRendererTest, DegenerateMarksDrawNothing) {
    // 8 points wide with a stroke of 8: drawn inside the rectangle, the stroke leaves no width for
    // an outline.
    Annotation thinLarge = mark(AnnotationKind::rectangle, {10, 10}, {18, 60}, RGBA::red, StrokeSize::large);
    Annotation emptyText = text({10, 10}, QString(), true);
    // Each entry falls below its kind's least size: an arrow of 2 points, outlines no wider than
    // their stroke, a redaction of 0.8 points and a highlight of 0.4. The empty text is filled,
    // yet not even its background may show.
    const QList<Annotation> nothing{
        mark(AnnotationKind::arrow, {10, 10}, {12, 10}),
        thinLarge,
        mark(AnnotationKind::ellipse, {10, 10}, {18, 60}, RGBA::red, StrokeSize::large),
        redaction(QRectF(10, 10, 0.8, 50), RedactStyle::solid),
        mark(AnnotationKind::highlight, {10, 10}, {10.4, 60}, RGBA::yellow),
        emptyText,
    };
    EXPECT_TRUE(allWhite(drawn(nothing)));

    // The same thin rectangle filled does draw.
    thinLarge.filled = true;
    EXPECT_FALSE(allWhite(drawn({thinLarge})));
    // A wider outlined one draws its stroke inside the dragged rectangle only.
    const QImage outlined =
        drawn({mark(AnnotationKind::rectangle, {20, 20}, {80, 80}, RGBA::blue, StrokeSize::large)});
    // The stroke covers x 20 to 28, so 24 is in its middle, while the centre of the box stays
    // white.
    EXPECT_EQ(outlined.pixel(24, 50), RGBA::blue.toColor().rgb());
    EXPECT_GT(qRed(outlined.pixel(50, 50)), 250);
}

TEST_F(AnnotationRendererTest, TheHiddenAnnotationIsLeftOut) {
    const Annotation box = filledBox(QRectF(10, 10, 40, 40), RGBA::red);
    EXPECT_TRUE(allWhite(drawn({box}, {100, 100}, 1, box.id)));
    // An id that matches nothing hides nothing, so the white image above is due to the match.
    EXPECT_FALSE(allWhite(drawn({box}, {100, 100}, 1, QUuid::createUuid())));
}

TEST_F(AnnotationRendererTest, ShadowsLookTheSameAtEveryDensity) {
    // A horizontal line's shadow falls below it, and its reach in points is the same whether the
    // destination has one device pixel per point or four.
    const Annotation line = mark(AnnotationKind::line, {10, 50}, {90, 50}, RGBA::blue);
    const QImage one = drawn({line}, {100, 100}, 1);
    const QImage four = drawn({line}, {100, 100}, 4);
    // Row 54 has its centre at 54.5 points, past the stroke, which ends at 52.5, so what shows
    // there is shadow.
    const int below1 = qGray(one.pixel(50, 54));
    // Row 45 has its centre at 45.5, as far above the line as row 54 is below it, so a difference
    // between the two comes from the shadow's offset.
    const int above1 = qGray(one.pixel(50, 46 - 1));
    EXPECT_LT(below1, 250); // shadow below
    EXPECT_GT(above1, below1);
    // Compare the same point of the capture: (50, 54.5) in points.
    const int below4 = qGray(four.pixel(4 * 50, 4 * 54 + 2));
    // Smoothing and blur round differently at each density, so the greys need only be close, not
    // equal.
    EXPECT_NEAR(below4, below1, 12);
}

} // namespace
} // namespace orbel::vistrel
