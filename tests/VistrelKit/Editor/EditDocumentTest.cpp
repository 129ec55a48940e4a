/*
 * Tests the edit document in memory: colours, frame presets, defaults, equality, and the geometry
 * that leads from a crop to the size of the output. The crop is first clipped to the image, then
 * an enabled frame adds its padding on both sides, and the output limits may lower the pixel
 * density for the resulting canvas. A recurring rule is that odd values stay in the document as
 * they were set and are tamed only when a size is computed. Many tests are tables of inputs and
 * expected results.
 */
#include "VistrelKit/Editor/EditDocument.h"
#include "VistrelKit/Editor/DocumentGeometry.h"
#include "VistrelKit/Editor/OutputLimits.h"
#include "tests/VistrelKit/Editor/DocumentPrinters.h"
#include "tests/support/SimTest.h"

#include <QHash>

#include <cmath>
#include <limits>

namespace orbel::vistrel {
namespace {

class EditDocumentTest : public test::SimTest {
protected:
    static Annotation counter(qint64 number) {
        Annotation a;
        a.kind = AnnotationKind::counter;
        a.number = number;
        return a;
    }
};

TEST_F(EditDocumentTest, PaletteKeysPickTheNamedColoursInOrder) {
    const auto& palette = RGBA::palette();
    // Written as key minus one: keys 1 to 8 select positions 0 to 7.
    EXPECT_EQ(palette[1 - 1], RGBA::red);
    EXPECT_EQ(palette[8 - 1], RGBA::white);
    EXPECT_EQ(palette[2], RGBA::yellow);
    EXPECT_EQ(palette[6], RGBA::black);
    EXPECT_EQ(RGBA::red, (RGBA{1, 59 / 255.0, 48 / 255.0, 1}));
    EXPECT_EQ(RGBA::black, (RGBA{28 / 255.0, 28 / 255.0, 30 / 255.0, 1}));
}

TEST_F(EditDocumentTest, ColoursHashNegativeZeroLikeZero) {
    const RGBA positive{0, 0.5, 0, 1};
    // 0.0 and -0.0 compare equal but differ in their bits. Hashing the raw bits would give equal
    // colours different hashes, and a QHash lookup could miss its entry.
    const RGBA negative{-0.0, 0.5, -0.0, 1};
    EXPECT_EQ(positive, negative);
    EXPECT_EQ(qHash(positive), qHash(negative));
    EXPECT_NE(qHash(RGBA::red), qHash(RGBA::orange));
}

TEST_F(EditDocumentTest, ColoursConvertToAndFromThePlatformColour) {
    const QColor c = RGBA::blue.toColor();
    EXPECT_EQ(c.red(), 0);
    EXPECT_EQ(c.green(), 122);
    EXPECT_EQ(c.blue(), 255);
    // Hue 0 at full saturation and value is pure red. QColor keeps 16 bits per component, so a
    // half comes back as 32768 / 65535, about 0.50001, and the checks need a tolerance.
    const RGBA fromHsv = RGBA::fromColor(QColor::fromHsvF(0, 1, 1, 0.5f));
    EXPECT_NEAR(fromHsv.r, 1, 1e-4);
    EXPECT_NEAR(fromHsv.g, 0, 1e-4);
    EXPECT_NEAR(fromHsv.a, 0.5, 1e-4);
}

TEST_F(EditDocumentTest, TheEightFrameBackgrounds) {
    const auto& presets = FrameBackground::presets();
    ASSERT_EQ(presets.size(), 8u);
    // Documents store the background as an index, so the order of the presets is fixed: moving one
    // would change how saved documents look.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(presets[i].id, i);
    EXPECT_EQ(presets[0].colors.size(), 3u);
    EXPECT_EQ(presets[1].name, QString::fromUtf8("Pôr do sol"));
    EXPECT_EQ(presets[3].colors[1], RGBA::fromBytes(74, 0, 224));
    EXPECT_EQ(presets[6].colors.size(), 1u);
    EXPECT_EQ(presets[7].name, "Transparente");
    EXPECT_TRUE(presets[7].colors.empty());
    // Indices just outside both ends fall back to the first preset, while 7, the last valid one,
    // is kept.
    EXPECT_EQ(FrameBackground::resolved(-1).id, 0);
    EXPECT_EQ(FrameBackground::resolved(8).id, 0);
    EXPECT_EQ(FrameBackground::resolved(7).id, 7);
}

TEST_F(EditDocumentTest, FreshDocumentAndFrameDefaults) {
    const EditDocument d;
    EXPECT_TRUE(d.annotations.isEmpty());
    EXPECT_FALSE(d.crop);
    EXPECT_FALSE(d.outputScale);
    EXPECT_EQ(d.frame, (FrameStyle{false, 0, 56, 10, true}));
}

TEST_F(EditDocumentTest, NextCounterNumberFollowsTheLargest) {
    struct Case {
        std::vector<qint64> numbers;
        qint64 expected;
    };
    // The result is the largest number plus one, not the count or the last number: 7 and 2 give 8.
    // At the largest qint64 it stays put, since adding one would overflow.
    const Case cases[] = {
        {{}, 1},
        {{1, 3, 2}, 4},
        {{7, 2}, 8},
        {{std::numeric_limits<qint64>::max()}, std::numeric_limits<qint64>::max()},
    };
    for (const auto& c : cases) {
        EditDocument d;
        Annotation arrow;
        arrow.number = 50; // only counters count
        d.annotations.append(arrow);
        for (qint64 n : c.numbers)
            d.annotations.append(counter(n));
        EXPECT_EQ(d.nextCounterNumber(), c.expected);
    }
}

TEST_F(EditDocumentTest, EqualityIsExactAndCoversIdentity) {
    EditDocument a;
    a.annotations.append(Annotation{});
    EditDocument b = a;
    EXPECT_EQ(a, b);

    b.annotations[0].id = QUuid::createUuid();
    EXPECT_NE(a, b);

    b = a;
    b.annotations[0].start.rx() += 1e-12; // Qt's fuzzy compare would call these equal
    EXPECT_NE(a, b);

    a.crop = QRectF(10, 20, 30, 40);
    b = a;
    // The same rectangle built in another way must compare equal, since only the values count.
    b.crop = QRectF(QPointF(10, 20), QSizeF(30, 40));
    EXPECT_EQ(a, b);
    b.crop.reset();
    EXPECT_NE(a, b);

    b = a;
    b.outputScale = OutputScale::points;
    EXPECT_NE(a, b);
    b = a;
    b.frame.shadow = false;
    EXPECT_NE(a, b);
}

TEST_F(EditDocumentTest, BoxesAreSpannedByTheirTwoPointsInAnyOrder) {
    Annotation a;
    a.start = QPointF(50, 10);
    a.end = QPointF(20, 40);
    // The left and top edges are the smaller coordinates, 20 and 10. The sides are 50 - 20 and 40
    // - 10.
    EXPECT_TRUE(geometry::exactlyEqual(a.rect(), QRectF(20, 10, 30, 30)));
}

TEST_F(EditDocumentTest, ContentRectangleClipsTheCropToTheImage) {
    const QSizeF image(1000, 600);
    struct Case {
        const char* name;
        std::optional<QRectF> crop;
        QRectF expected;
    };
    // A crop is normalised, then clipped: 900 to 1200 across an image 1000 wide leaves 100. If
    // either side ends up under one point, or nothing overlaps, the whole image is used. The
    // negative size starts at 110 and runs back 100, so its left edge is 10.
    const Case cases[] = {
        {"no crop", std::nullopt, QRectF(0, 0, 1000, 600)},
        {"inside", QRectF(10, 20, 300, 200), QRectF(10, 20, 300, 200)},
        {"past the edge", QRectF(900, 500, 300, 300), QRectF(900, 500, 100, 100)},
        {"half a point wide", QRectF(10, 10, 0.5, 100), QRectF(0, 0, 1000, 600)},
        {"0.4 points wide", QRectF(10, 10, 0.4, 100), QRectF(0, 0, 1000, 600)},
        {"under a point high", QRectF(10, 10, 100, 0.9), QRectF(0, 0, 1000, 600)},
        {"exactly one point", QRectF(10, 10, 1, 1), QRectF(10, 10, 1, 1)},
        {"outside", QRectF(2000, 2000, 50, 50), QRectF(0, 0, 1000, 600)},
        {"negative size", QRectF(110, 120, -100, -100), QRectF(10, 20, 100, 100)},
        {"enormous", QRectF(-1e300, -1e300, 1e301, 1e301), QRectF(0, 0, 1000, 600)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditDocument d;
        d.crop = c.crop;
        EXPECT_TRUE(geometry::exactlyEqual(d.contentRect(image), c.expected)) << d.contentRect(image).width();
    }
}

TEST_F(EditDocumentTest, FramedSizeAddsPaddingOnlyForAnEnabledFrame) {
    EditDocument d;
    EXPECT_EQ(d.framedSize(QSizeF(1000, 600)), QSizeF(1000, 600));
    d.frame.enabled = true;
    // The default padding of 56 counts on both sides: 1000 + 2 * 56 = 1112 and 600 + 112 = 712.
    EXPECT_EQ(d.framedSize(QSizeF(1000, 600)), QSizeF(1112, 712));
    d.crop = QRectF(0, 0, 100, 50);
    // The padding surrounds the cropped content and not the full image, so 100 x 50 becomes 212 x
    // 162.
    EXPECT_EQ(d.framedSize(QSizeF(1000, 600)), QSizeF(212, 162));
}

TEST_F(EditDocumentTest, AbsurdPaddingIsKeptButNotLaidOut) {
    struct Case {
        double padding;
        double effective;
    };
    // Negative and NaN paddings become 0, and huge ones stop at the maximum. NaN needs its own row
    // because comparisons with it are false, so a simple clamp can let it through.
    const Case cases[] = {{56, 56},
                          {0, 0},
                          {-20, 0},
                          {1e12, FrameStyle::kMaxPadding},
                          {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.padding);
        FrameStyle frame{true, 0, c.padding, 10, true};
        EXPECT_EQ(frame.effectivePadding(), c.effective);
        frame.enabled = false;
        EXPECT_EQ(frame.effectivePadding(), 0);
    }
    EditDocument d;
    d.frame = FrameStyle{true, 0, 1e12, 10, true};
    EXPECT_EQ(d.frame.padding, 1e12);
    // The maximum is 1000 per side, so 100 + 2 * 1000 = 2100.
    EXPECT_EQ(d.framedSize(QSizeF(100, 100)), QSizeF(2100, 2100));
}

TEST_F(EditDocumentTest, CornerRadiusNeverExceedsHalfTheShorterSide) {
    struct Case {
        double radius;
        QSizeF content;
        double effective;
    };
    // The limit is half the shorter side: 200 on 400 x 300 becomes 150, and 32 on 40 x 20 becomes
    // 10. Infinity gives 0, not the limit of 20.
    const Case cases[] = {
        {10, {400, 300}, 10}, {200, {400, 300}, 150}, {32, {40, 20}, 10},
        {-5, {400, 300}, 0},  {10, {0, 300}, 0},      {std::numeric_limits<double>::infinity(), {40, 60}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        const FrameStyle frame{true, 0, 56, c.radius, true};
        EXPECT_EQ(frame.effectiveCornerRadius(c.content), c.effective);
    }
}

TEST_F(EditDocumentTest, OutputLimitsOnlyEverLowerTheDensity) {
    // Ordinary sizes pass unchanged: a framed 1000 x 600 capture at retina density.
    EXPECT_EQ(OutputLimits::pixelsPerPoint(QSizeF(1112, 712), 2), 2);
    // A density below 1 passes too, here about 0.17, so small previews are not scaled up.
    EXPECT_EQ(OutputLimits::pixelsPerPoint(QSizeF(3000, 2000), 520.0 / 3000), 520.0 / 3000);

    struct Case {
        QSizeF canvas;
        double requested;
    };
    // The last row overflows a double both as width times height and as width times density, so
    // the limit cannot be worked out from those products directly.
    const Case huge[] = {
        {{2e12 + 100, 2e12 + 100}, 2}, // a padding of a trillion points
        {{100000, 10}, 1},             // one side beyond the painter's reach
        {{9000, 9000}, 2},             // too many pixels in all
        {{1e308, 1e308}, 16},
    };
    for (const auto& c : huge) {
        SCOPED_TRACE(c.canvas.width());
        const double ppp = OutputLimits::pixelsPerPoint(c.canvas, c.requested);
        EXPECT_GT(ppp, 0);
        EXPECT_LT(ppp, c.requested);
        // The limits must hold for whole pixels, after rounding and with at least one pixel per
        // side. A very thin canvas can otherwise round to a height of 0.
        const double w = std::max(1.0, std::round(c.canvas.width() * ppp));
        const double h = std::max(1.0, std::round(c.canvas.height() * ppp));
        EXPECT_LE(w, OutputLimits::kMaxSide);
        EXPECT_LE(h, OutputLimits::kMaxSide);
        EXPECT_LE(w * h, OutputLimits::kMaxPixels);
    }
    // A canvas without area needs no limit, and the request comes back unchanged.
    EXPECT_EQ(OutputLimits::pixelsPerPoint(QSizeF(0, 10), 2), 2);
}

} // namespace
} // namespace orbel::vistrel
