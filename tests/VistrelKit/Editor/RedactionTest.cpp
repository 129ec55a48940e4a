#include "VistrelKit/Editor/RedactionCache.h"
#include "VistrelKit/Editor/Redactor.h"
#include "tests/VistrelKit/Editor/RenderFixtures.h"
#include "tests/support/SimTest.h"

#include <cmath>
#include <limits>

namespace orbel::vistrel {
namespace {

using namespace fixtures;

class RedactionTest : public test::SimTest {
protected:
    // Left half red, right half blue.
    static QImage halves(int width, int height) {
        QImage image = solid(width, height, Qt::red);
        QPainter(&image).fillRect(QRect(width / 2, 0, width - width / 2, height), Qt::blue);
        return image;
    }

    // Black left of column `edgeX`, white from it on.
    static QImage edge(QSize size, int edgeX) {
        QImage image = solid(size.width(), size.height(), Qt::black);
        QPainter(&image).fillRect(QRect(edgeX, 0, size.width() - edgeX, size.height()), Qt::white);
        return image;
    }

    // Black in the first half `along` the image, white in the second.
    static QImage step(QSize size, Qt::Orientation along) {
        if (along == Qt::Horizontal)
            return edge(size, size.width() / 2);
        return edge(size.transposed(), size.height() / 2).transformed(QTransform(0, 1, 1, 0, 0, 0));
    }

    // The spread (standard deviation in pixels) of a blurred step: the second moment of its slope
    // about the edge, along the middle line.
    static double spreadOfStep(const QImage& picture, Qt::Orientation along) {
        const bool horizontal = along == Qt::Horizontal;
        const int length = horizontal ? picture.width() : picture.height();
        const auto value = [&](int i) {
            return qGray(horizontal ? picture.pixel(i, picture.height() / 2)
                                    : picture.pixel(picture.width() / 2, i));
        };
        double mass = 0, moment = 0;
        for (int i = 0; i + 1 < length; ++i) {
            const double slope = value(i + 1) - value(i);
            const double offset = i + 1 - length / 2;
            mass += slope;
            moment += slope * offset * offset;
        }
        return std::sqrt(moment / mass);
    }

    // The standard deviation of the Gaussian blur that, applied to a black | white edge, gives
    // the fraction `white` of full white `distance` pixels past the edge (towards the white side).
    static double spreadOfBlurredEdge(double white, double distance) {
        const auto whiteAt = [&](double sigma) {
            return 0.5 * std::erfc(-distance / (sigma * std::sqrt(2.0)));
        };
        double low = 0.01, high = 1000; // whiteAt falls as sigma grows
        for (int i = 0; i < 100; ++i) {
            const double mid = (low + high) / 2;
            (whiteAt(mid) > white ? low : high) = mid;
        }
        return (low + high) / 2;
    }

    // Grey rows growing lighter downwards, one step per row.
    static QImage verticalRamp(int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, qRgb(4 * y, 4 * y, 4 * y));
        return image;
    }
};

TEST_F(RedactionTest, CacheKeysCountQuarterPointsTruncatedTowardZero) {
    struct Case {
        QRectF rect;
        RedactStyle style;
        const char* key;
    };
    const double huge = 1e300;
    const Case cases[] = {
        {QRectF(QPointF(10.3, 20.6), QPointF(60.3, 32.85)), RedactStyle::pixelate, "pixelate|41,82,200,49"},
        {QRectF(QPointF(10.3, 20.6), QPointF(60.3, 32.85)), RedactStyle::blur, "blur|41,82,200,49"},
        {QRectF(0, 0, 0.2, 0.24), RedactStyle::solid, "solid|0,0,0,0"},
        {QRectF(-0.3, -2.6, 1, 1), RedactStyle::blur, "blur|-1,-10,4,4"},
        // Far beyond any editor's reach: saturated, never undefined.
        {QRectF(huge, -huge, 1, 1), RedactStyle::blur, "blur|9223372036854775807,-9223372036854775808,0,0"},
        {QRectF(0, 0, huge, 1), RedactStyle::blur, "blur|0,0,9223372036854775807,4"},
    };
    for (const Case& c : cases) {
        // Either pair of opposite corners gives the same key.
        const Annotation forwards = redaction(c.rect, c.style);
        Annotation backwards = forwards;
        std::swap(backwards.start, backwards.end);
        EXPECT_EQ(RedactionCache::key(forwards).toStdString(), c.key);
        EXPECT_EQ(RedactionCache::key(backwards).toStdString(), c.key);
    }
    Annotation broken = redaction(QRectF(0, 0, 1, 1), RedactStyle::pixelate);
    broken.start.setX(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(RedactionCache::key(broken).startsWith(QStringLiteral("pixelate|0,")));
}

TEST_F(RedactionTest, TheCacheReusesPicturesAndEmptiesItselfPastSixtyFourEntries) {
    const QImage base = verticalRamp(200, 60);
    RedactionCache cache;

    const Annotation first = redaction(QRectF(10, 10, 30, 20), RedactStyle::blur);
    const auto made = cache.image(first, base, 1);
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(cache.count(), 1);
    // Less than a quarter point away: the same key, the same picture.
    Annotation nudged = first;
    nudged.start += QPointF(0.1, 0.1);
    nudged.end += QPointF(0.1, 0.1);
    EXPECT_EQ(cache.image(nudged, base, 1)->cacheKey(), made->cacheKey());
    // Further: a new one.
    nudged.start += QPointF(0.5, 0);
    nudged.end += QPointF(0.5, 0);
    EXPECT_NE(cache.image(nudged, base, 1)->cacheKey(), made->cacheKey());
    EXPECT_EQ(cache.count(), 2);

    // Solid redactions and rectangles off the image make nothing and store nothing.
    EXPECT_FALSE(cache.image(redaction(QRectF(10, 10, 30, 20), RedactStyle::solid), base, 1));
    EXPECT_FALSE(cache.image(redaction(QRectF(500, 10, 30, 20), RedactStyle::pixelate), base, 1));
    EXPECT_EQ(cache.count(), 2);

    for (int i = cache.count(); i < 65; ++i)
        ASSERT_TRUE(cache.image(redaction(QRectF(1 + i, 5, 20, 20), RedactStyle::pixelate), base, 1));
    EXPECT_EQ(cache.count(), 65);
    // The 66th distinct picture empties the cache first and is then stored alone.
    ASSERT_TRUE(cache.image(redaction(QRectF(100, 30, 20, 20), RedactStyle::pixelate), base, 1));
    EXPECT_EQ(cache.count(), 1);
    // Looking up what is stored changes nothing.
    ASSERT_TRUE(cache.image(redaction(QRectF(100, 30, 20, 20), RedactStyle::pixelate), base, 1));
    EXPECT_EQ(cache.count(), 1);
}

TEST_F(RedactionTest, RectanglesGrowToWholePixelsAndStopAtTheImage) {
    const QSize base(200, 100); // 100 × 50 points at scale 2
    struct Case {
        const char* what;
        QRectF rect;
        std::optional<QRect> pixels;
    };
    const Case cases[] = {
        {"a fractional rectangle grows outwards", QRectF(QPointF(10.3, 20.6), QPointF(60.3, 32.85)),
         QRect(20, 41, 101, 25)},
        {"0.3 points wide is still two pixels", QRectF(10.4, 10, 0.3, 5), QRect(20, 20, 2, 10)},
        {"or one", QRectF(10.1, 10, 0.3, 5), QRect(20, 20, 1, 10)},
        {"on the pixel grid", QRectF(10, 10, 0.5, 5), QRect(20, 20, 1, 10)},
        {"past the edge: only the part inside", QRectF(90, 40, 30, 30), QRect(180, 80, 20, 20)},
        {"wholly outside", QRectF(120, 10, 10, 10), std::nullopt},
        {"touching the edge from outside", QRectF(100, 10, 10, 10), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Redactor::pixelRect(base, 2, c.rect), c.pixels) << c.what;
}

TEST_F(RedactionTest, BlurStrengthFollowsTheShorterSide) {
    struct Case {
        const char* what;
        QSizeF points;
        double pixelScale;
        double sigma; // pixels
    };
    const Case cases[] = {
        {"wide", QSizeF(160, 40), 1, 18},
        {"tall: the same shorter side", QSizeF(40, 160), 1, 18},
        {"thin: the minimum", QSizeF(160, 10), 1, 6},
        {"retina: in pixels", QSizeF(160, 20), 2, 18},
    };
    for (const Case& c : cases) {
        // An edge across the middle of the longer side leaves room for the whole blurred step.
        const QSize pixels = (c.points * c.pixelScale).toSize();
        const Qt::Orientation along = pixels.width() >= pixels.height() ? Qt::Horizontal : Qt::Vertical;
        const auto image = Redactor::redactedImage(step(pixels, along), c.pixelScale,
                                                   QRectF(QPointF(0, 0), c.points), RedactStyle::blur);
        ASSERT_TRUE(image) << c.what;
        EXPECT_NEAR(spreadOfStep(*image, along), c.sigma, 0.05 * c.sigma) << c.what;
    }
}

TEST_F(RedactionTest, PixelateCellsFollowTheShorterSideAndAverageWhatTheyCover) {
    struct Case {
        const char* what;
        QSizeF points;
        double pixelScale;
        double cell; // pixels
        double blur; // spread in pixels of the blur a cell's colour is read from
    };
    const Case cases[] = {
        {"100 × 40 at scale 2", QSizeF(100, 40), 2, 36.36, 12.73},
        {"small: the minimum cell", QSizeF(10, 10), 2, 16, 5.6},
        {"110 × 44 at scale 1", QSizeF(110, 44), 1, 20, 7},
    };
    for (const Case& c : cases) {
        const QSize pixels = (c.points * c.pixelScale).toSize();
        const QRectF rect(QPointF(0, 0), c.points);

        // Every column of a ramp differs, so the first cell of the bottom row is one run of equal
        // pixels as wide as a cell.
        QImage ramp(pixels, QImage::Format_RGB32);
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                ramp.setPixel(x, y, qRgb(x, x, x));
        const auto cells = Redactor::redactedImage(ramp, c.pixelScale, rect, RedactStyle::pixelate);
        ASSERT_TRUE(cells) << c.what;
        const int bottom = pixels.height() - 1;
        int run = 1;
        while (run < pixels.width() && cells->pixel(run, bottom) == cells->pixel(0, bottom))
            ++run;
        EXPECT_NEAR(run, c.cell, 1) << c.what;

        // A cell's colour is the blurred content at its centre, not a sample of one pixel: with an
        // edge a little left of the first cell's centre it is a grey that tells the blur's spread.
        const double centre = c.cell / 2;
        const int edgeX = static_cast<int>(std::round(centre - c.blur / 2));
        const auto image =
            Redactor::redactedImage(edge(pixels, edgeX), c.pixelScale, rect, RedactStyle::pixelate);
        ASSERT_TRUE(image) << c.what;
        const double white = qGray(image->pixel(0, bottom)) / 255.0;
        EXPECT_NEAR(spreadOfBlurredEdge(white, centre - edgeX), c.blur, 0.1 * c.blur) << c.what;
    }
}

TEST_F(RedactionTest, SolidAndEmptyRedactionsMakeNoPicture) {
    const QImage base = solid(100, 100, Qt::red);
    EXPECT_FALSE(Redactor::redactedImage(base, 1, QRectF(10, 10, 20, 20), RedactStyle::solid));
    EXPECT_FALSE(Redactor::redactedImage(base, 1, QRectF(200, 10, 20, 20), RedactStyle::blur));
    EXPECT_FALSE(Redactor::redactedImage(QImage(), 1, QRectF(10, 10, 20, 20), RedactStyle::blur));
}

TEST_F(RedactionTest, PicturesCoverTheExpandedPixelRectangle) {
    const QImage base = verticalRamp(200, 60);
    for (const RedactStyle style : {RedactStyle::blur, RedactStyle::pixelate}) {
        const auto image =
            Redactor::redactedImage(base, 2, QRectF(QPointF(10.3, 5.6), QPointF(60.3, 20.85)), style);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), QSize(101, 31));
    }
}

TEST_F(RedactionTest, AUniformAreaStaysItsColour) {
    const QImage base = solid(120, 80, QColor(30, 140, 200));
    for (const RedactStyle style : {RedactStyle::blur, RedactStyle::pixelate}) {
        const auto image = Redactor::redactedImage(base, 1, QRectF(0, 0, 120, 80), style);
        ASSERT_TRUE(image);
        for (const QPoint p : {QPoint(0, 0), QPoint(60, 40), QPoint(119, 79)}) {
            const QRgb pixel = image->pixel(p);
            EXPECT_NEAR(qRed(pixel), 30, 1);
            EXPECT_NEAR(qGreen(pixel), 140, 1);
            EXPECT_NEAR(qBlue(pixel), 200, 1);
            EXPECT_EQ(qAlpha(pixel), 255);
        }
    }
}

TEST_F(RedactionTest, EveryPixelFormatGivesTheSamePicture) {
    // Captures come in several formats; those the filters cannot read directly are converted
    // around the rectangle only, which must not shift anything.
    QImage base(120, 80, QImage::Format_RGB32);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            base.setPixel(x, y, qRgb((x * 7) % 256, (y * 13) % 256, (x * y) % 256));
    for (const RedactStyle style : {RedactStyle::blur, RedactStyle::pixelate}) {
        const QRectF rect(70, 30, 45, 40); // reaches the right edge's neighbourhood
        const auto reference = Redactor::redactedImage(base, 1, rect, style);
        ASSERT_TRUE(reference);
        for (const QImage::Format format :
             {QImage::Format_RGB888, QImage::Format_ARGB32, QImage::Format_RGBA8888}) {
            const auto other = Redactor::redactedImage(base.convertToFormat(format), 1, rect, style);
            ASSERT_TRUE(other);
            EXPECT_EQ(other->convertToFormat(QImage::Format_RGB32),
                      reference->convertToFormat(QImage::Format_RGB32))
                << format;
        }
    }
}

TEST_F(RedactionTest, BlurRepeatsTheImageEdgeInsteadOfFadingOut) {
    // 80 × 20 pixels, red | blue; sigma is 9 pixels, far less than the 40 pixels between the left
    // edge and the blue half.
    const QImage base = halves(80, 20);
    const auto image = Redactor::redactedImage(base, 1, QRectF(0, 0, 80, 20), RedactStyle::blur);
    ASSERT_TRUE(image);
    // At the image's edge the picture stays opaque and pure red: the pixels beyond the edge count
    // as copies of the edge, not as transparent black.
    for (const QPoint p : {QPoint(0, 0), QPoint(0, 19), QPoint(1, 10)}) {
        EXPECT_EQ(qAlpha(image->pixel(p)), 255);
        EXPECT_GE(qRed(image->pixel(p)), 253);
        EXPECT_LE(qBlue(image->pixel(p)), 2);
    }
    // The two halves run into each other in the middle.
    const QRgb middle = image->pixel(40, 10);
    EXPECT_GT(qRed(middle), 60);
    EXPECT_GT(qBlue(middle), 60);
    EXPECT_EQ(qAlpha(middle), 255);
}

TEST_F(RedactionTest, BlurReadsTheCapturePastTheRectangle) {
    // A redaction of the red half only, next to the blue half: its right edge takes on some blue,
    // like any blur of the whole picture would.
    const QImage base = halves(160, 40);
    const auto image = Redactor::redactedImage(base, 1, QRectF(0, 0, 80, 40), RedactStyle::blur);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(80, 40));
    EXPECT_GT(qBlue(image->pixel(79, 20)), 60);
    EXPECT_LE(qBlue(image->pixel(0, 20)), 2);
}

TEST_F(RedactionTest, PixelateCellsStartAtTheLowerLeftCorner) {
    // 64 × 40 points at scale 1: cells of max(8, 40 / 2.2) = 18.18 pixels. Columns start at the left
    // edge; rows start at the bottom edge, so the top row of cells is the partial one.
    const QImage base = verticalRamp(64, 40);
    const auto image = Redactor::redactedImage(base, 1, QRectF(0, 0, 64, 40), RedactStyle::pixelate);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->size(), QSize(64, 40));
    // Within a cell one colour.
    EXPECT_EQ(image->pixel(0, 22), image->pixel(17, 39));
    EXPECT_EQ(image->pixel(0, 4), image->pixel(17, 21));
    // Bottom row of cells: y from 40 - 18.18 = 21.8; the pixel row 21 (centre 21.5) is above it.
    EXPECT_NE(image->pixel(0, 21), image->pixel(0, 22));
    // Second row: from 3.6 to 21.8; the partial top row above it.
    EXPECT_NE(image->pixel(0, 3), image->pixel(0, 4));
    // The ramp is the same along x, so neighbouring columns agree, and darker cells lie higher.
    EXPECT_EQ(image->pixel(17, 30), image->pixel(18, 30));
    EXPECT_LT(qGray(image->pixel(0, 10)), qGray(image->pixel(0, 30)));
    // The bottom cell's colour is the blurred ramp at its centre, y = 40 - 9.09 = 30.9, about 4 × 30.4.
    EXPECT_NEAR(qGray(image->pixel(0, 30)), 4 * 30.4, 6);
}

TEST_F(RedactionTest, PixelateOnARetinaCaptureUsesCellsInPixels) {
    // 100 × 40 points at scale 2: cells of 36.36 pixels.
    QImage base(200, 80, QImage::Format_RGB32);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 200; ++x)
            base.setPixel(x, y, qRgb(x, 0, 0));
    const auto image = Redactor::redactedImage(base, 2, QRectF(0, 0, 100, 40), RedactStyle::pixelate);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(200, 80));
    EXPECT_EQ(image->pixel(0, 79), image->pixel(35, 79));
    EXPECT_NE(image->pixel(35, 79), image->pixel(37, 79));
    EXPECT_EQ(image->pixel(37, 79), image->pixel(72, 79));
}

} // namespace
} // namespace orbel::vistrel
