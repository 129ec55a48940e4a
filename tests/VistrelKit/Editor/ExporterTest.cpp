#include "VistrelKit/Editor/Exporter.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/FrameRenderer.h"
#include "VistrelKit/Editor/OutputLimits.h"
#include "VistrelKit/Editor/VisualTokens.h"
#include "tests/VistrelKit/Editor/RenderFixtures.h"
#include "tests/support/SimTest.h"

#include <QtEndian>

#include <cmath>

namespace orbel::vistrel {
namespace {

using namespace fixtures;

// The pixels-per-metre pair of a PNG's pHYs chunk, read straight from the bytes.
std::optional<std::pair<quint32, quint32>> pngDensity(const QByteArray& png) {
    if (!png.startsWith("\x89PNG\r\n\x1a\n"))
        return std::nullopt;
    qsizetype at = 8;
    while (at + 8 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        const QByteArray type = png.mid(at + 4, 4);
        if (type == "pHYs" && length == 9 && png.at(at + 8 + 8) == 1)
            return std::pair{qFromBigEndian<quint32>(png.constData() + at + 8),
                             qFromBigEndian<quint32>(png.constData() + at + 12)};
        at += 12 + length;
    }
    return std::nullopt;
}

// The dots-per-inch pair of a JPEG's JFIF header.
std::optional<std::pair<int, int>> jpegDensity(const QByteArray& jpeg) {
    const qsizetype app0 = jpeg.indexOf(QByteArray("JFIF\0", 5));
    if (!jpeg.startsWith("\xff\xd8") || app0 < 0 || jpeg.size() < app0 + 12 || jpeg.at(app0 + 7) != 1)
        return std::nullopt;
    return std::pair{int(qFromBigEndian<quint16>(jpeg.constData() + app0 + 8)),
                     int(qFromBigEndian<quint16>(jpeg.constData() + app0 + 10))};
}

class ExporterTest : public test::SimTest {
protected:
    static ExportOptions options(OutputScale scale, ImageFormat format = ImageFormat::png,
                                 std::optional<qint64> maxLongEdge = std::nullopt) {
        ExportOptions o;
        o.outputScale = scale;
        o.format = format;
        o.maxLongEdge = maxLongEdge;
        return o;
    }

    static FrameStyle frame(qint64 background, double padding = 56, bool shadow = true, double radius = 10) {
        FrameStyle f;
        f.enabled = true;
        f.backgroundIndex = background;
        f.padding = padding;
        f.shadow = shadow;
        f.cornerRadius = radius;
        return f;
    }

    // A window-like picture whose four corners are transparent.
    static QImage roundedWindow(int width, int height) {
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 90, 200));
        p.drawRoundedRect(QRectF(0, 0, width, height), 20, 20);
        return image;
    }
};

TEST_F(ExporterTest, SizesAndResolutions) {
    struct Case {
        const char* what;
        QSize pixels;
        double scale;
        std::optional<FrameStyle> frame;
        ExportOptions options;
        QSize output;
        double dpi;
    };
    const Case cases[] = {
        {"retina", {2000, 1200}, 2, {}, options(OutputScale::retina), {2000, 1200}, 144},
        {"points", {2000, 1200}, 2, {}, options(OutputScale::points), {1000, 600}, 72},
        {"framed retina", {2000, 1200}, 2, frame(0), options(OutputScale::retina), {2224, 1424}, 144},
        {"framed points", {2000, 1200}, 2, frame(0), options(OutputScale::points), {1112, 712}, 72},
        {"long edge limit",
         {4000, 2000},
         2,
         {},
         options(OutputScale::retina, ImageFormat::png, 1000),
         {1000, 500},
         72},
        {"limit above the output",
         {4000, 2000},
         2,
         {},
         options(OutputScale::retina, ImageFormat::png, 5000),
         {4000, 2000},
         144},
        {"limit counts the frame",
         {1000, 500},
         1,
         frame(0, 50),
         options(OutputScale::points, ImageFormat::png, 550),
         {550, 300},
         72},
        {"jpeg retina",
         {2000, 1200},
         2,
         {},
         options(OutputScale::retina, ImageFormat::jpeg),
         {2000, 1200},
         144},
        {"jpeg at three",
         {300, 150},
         3,
         {},
         options(OutputScale::retina, ImageFormat::jpeg),
         {300, 150},
         216},
    };
    for (const Case& c : cases) {
        CaptureItem item(solid(c.pixels.width(), c.pixels.height(), QColor(200, 210, 220)), c.scale,
                         std::nullopt);
        if (c.frame)
            item.updateDocument([&](EditDocument& d) { d.frame = *c.frame; });
        const auto result = Exporter::exportItem(item, c.options);
        ASSERT_TRUE(result) << c.what;
        EXPECT_EQ(QSize(int(result->info.pixelWidth), int(result->info.pixelHeight)), c.output) << c.what;
        EXPECT_EQ(result->info.byteCount, result->data.size()) << c.what;
        EXPECT_EQ(result->info.format, c.options.format) << c.what;

        const QImage decoded = QImage::fromData(result->data);
        EXPECT_EQ(decoded.size(), c.output) << c.what;
        const int dotsPerMeter = int(std::lround(c.dpi / 0.0254));
        // JPEG keeps whole dots per inch, so reading it back may differ by a dot per metre.
        EXPECT_NEAR(decoded.dotsPerMeterX(), dotsPerMeter, 1) << c.what;
        EXPECT_NEAR(decoded.dotsPerMeterY(), dotsPerMeter, 1) << c.what;
        if (c.options.format == ImageFormat::png) {
            const auto density = pngDensity(result->data);
            ASSERT_TRUE(density) << c.what;
            EXPECT_EQ(density->first, quint32(dotsPerMeter)) << c.what;
            EXPECT_EQ(density->second, quint32(dotsPerMeter)) << c.what;
        } else {
            EXPECT_EQ(jpegDensity(result->data), (std::pair{int(c.dpi), int(c.dpi)})) << c.what;
        }
    }
}

TEST_F(ExporterTest, EncodeCarriesTheDensityAndTheJpegQuality) {
    const QImage picture = fakeWindow(400, 300);
    const auto png = Exporter::encode(picture, ImageFormat::png, 0.85, 2.5);
    ASSERT_TRUE(png);
    EXPECT_EQ(pngDensity(*png), (std::pair{quint32(7087), quint32(7087)})); // 180 dpi
    // Densities below one pixel per point still say 72 dots per inch.
    const auto low = Exporter::encode(picture, ImageFormat::jpeg, 0.85, 0.4);
    ASSERT_TRUE(low);
    EXPECT_EQ(jpegDensity(*low), (std::pair{72, 72}));

    const auto rough = Exporter::encode(picture, ImageFormat::jpeg, 0.3, 1);
    const auto fine = Exporter::encode(picture, ImageFormat::jpeg, 1.0, 1);
    ASSERT_TRUE(rough && fine);
    EXPECT_LT(rough->size(), fine->size());

    EXPECT_FALSE(Exporter::encode(QImage(), ImageFormat::png, 1, 1));
}

TEST_F(ExporterTest, TransparencyDependsOnFormatFrameAndImage) {
    // A transparent frame background: PNG keeps it transparent, JPEG fills it with white.
    {
        CaptureItem item(solid(200, 100, QColor(200, 30, 30)), 1, std::nullopt);
        item.updateDocument([&](EditDocument& d) { d.frame = frame(7, 40, false); });
        const QImage png = QImage::fromData(Exporter::exportItem(item, options(OutputScale::points))->data);
        ASSERT_TRUE(png.hasAlphaChannel());
        EXPECT_EQ(qAlpha(png.pixel(5, 5)), 0);
        EXPECT_EQ(qAlpha(png.pixel(140, 90)), 255);
        const QImage jpeg = QImage::fromData(
            Exporter::exportItem(item, options(OutputScale::points, ImageFormat::jpeg))->data);
        EXPECT_FALSE(jpeg.hasAlphaChannel());
        EXPECT_GT(qGray(jpeg.pixel(5, 5)), 250);
    }
    // With the shadow on, the transparent frame carries only the shadow.
    {
        CaptureItem item(solid(200, 100, QColor(200, 30, 30)), 1, std::nullopt);
        item.updateDocument([&](EditDocument& d) { d.frame = frame(7, 40, true); });
        const QImage png = QImage::fromData(Exporter::exportItem(item, options(OutputScale::points))->data);
        EXPECT_EQ(qAlpha(png.pixel(2, 2)), 0);
        const QRgb underneath = png.pixel(140, 100 + 40 + 10);
        EXPECT_GT(qAlpha(underneath), 20);
        EXPECT_LT(qAlpha(underneath), 200);
        EXPECT_LT(qGray(qUnpremultiply(underneath)), 30);
    }
    // A coloured frame is opaque.
    {
        CaptureItem item(roundedWindow(200, 100), 1, std::nullopt);
        item.updateDocument([&](EditDocument& d) { d.frame = frame(6, 40, false); });
        const QImage png = QImage::fromData(Exporter::exportItem(item, options(OutputScale::points))->data);
        EXPECT_FALSE(png.hasAlphaChannel());
        EXPECT_EQ(png.pixel(5, 5), qRgb(242, 242, 247));
    }
    // No frame: an opaque capture gives an opaque PNG, a capture with transparent corners keeps
    // them in PNG and turns them white in JPEG.
    {
        CaptureItem opaque(solid(200, 100, QColor(200, 30, 30)), 1, std::nullopt);
        EXPECT_FALSE(QImage::fromData(Exporter::exportItem(opaque, options(OutputScale::points))->data)
                         .hasAlphaChannel());
        CaptureItem window(roundedWindow(200, 100), 1, std::nullopt);
        const QImage png = QImage::fromData(Exporter::exportItem(window, options(OutputScale::points))->data);
        ASSERT_TRUE(png.hasAlphaChannel());
        EXPECT_EQ(qAlpha(png.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(png.pixel(100, 50)), 255);
        const QImage jpeg = QImage::fromData(
            Exporter::exportItem(window, options(OutputScale::points, ImageFormat::jpeg))->data);
        EXPECT_GT(qGray(jpeg.pixel(0, 0)), 250);
    }
    // The opaque background of render() is white underneath everything.
    {
        const auto rendered = Exporter::render(roundedWindow(100, 60), 1, EditDocument(), 1, true);
        ASSERT_TRUE(rendered);
        EXPECT_FALSE(rendered->hasAlphaChannel());
        EXPECT_EQ(rendered->pixel(0, 0), qRgb(255, 255, 255));
    }
}

TEST_F(ExporterTest, CropsSelectTheContent) {
    CaptureItem item(fakeWindow(400, 300), 1, std::nullopt);
    // Narrower than a point: the whole image.
    item.updateDocument([&](EditDocument& d) { d.crop = QRectF(10, 10, 0.4, 100); });
    EXPECT_EQ(Exporter::exportItem(item, options(OutputScale::points))->info.pixelWidth, 400);
    // Partly outside the image: the part inside.
    item.updateDocument([&](EditDocument& d) { d.crop = QRectF(300, 200, 300, 300); });
    const auto result = Exporter::exportItem(item, options(OutputScale::points));
    EXPECT_EQ(result->info.pixelWidth, 100);
    EXPECT_EQ(result->info.pixelHeight, 100);
    // The content rectangle lands at the origin: the crop's top-left pixel is the image's (300, 200).
    EXPECT_EQ(QImage::fromData(result->data).pixel(0, 0), item.image().pixel(300, 200));
}

TEST_F(ExporterTest, AnnotationsAreCutAtTheCropAndTheRoundedCorner) {
    CaptureItem item(solid(200, 200, QColor(40, 40, 40)), 1, std::nullopt);
    Annotation box = mark(AnnotationKind::rectangle, {-50, -50}, {250, 250}, RGBA::red);
    box.filled = true;
    item.updateDocument([&](EditDocument& d) {
        d.crop = QRectF(50, 50, 100, 100);
        d.frame = frame(6, 20, false, 30);
        d.annotations = {box};
    });
    const QImage png = QImage::fromData(Exporter::exportItem(item, options(OutputScale::points))->data);
    ASSERT_EQ(png.size(), QSize(140, 140));
    const QRgb background = qRgb(242, 242, 247);
    EXPECT_EQ(png.pixel(10, 70), background); // in the padding beside the crop
    EXPECT_EQ(png.pixel(22, 22), background); // inside the rounded-off corner
    EXPECT_EQ(png.pixel(70, 70), RGBA::red.toColor().rgb());
    EXPECT_EQ(png.pixel(21, 70), RGBA::red.toColor().rgb());
}

TEST_F(ExporterTest, OversizedCornerRadiiAreLimitedToHalfTheSide) {
    // A radius far beyond the content from a damaged file: the capture becomes a rounded pill, not
    // an inside-out shape, and its middle shows.
    CaptureItem item(solid(200, 100, QColor(10, 120, 60)), 1, std::nullopt);
    item.updateDocument([&](EditDocument& d) { d.frame = frame(6, 20, true, 1e9); });
    const QImage png = QImage::fromData(Exporter::exportItem(item, options(OutputScale::points))->data);
    ASSERT_EQ(png.size(), QSize(240, 140));
    EXPECT_EQ(png.pixel(120, 70), qRgb(10, 120, 60));
    EXPECT_EQ(png.pixel(20 + 100, 21), qRgb(10, 120, 60)); // the top edge's middle
    EXPECT_NE(png.pixel(22, 22), qRgb(10, 120, 60));       // the corner is rounded off
    EXPECT_EQ(png.pixel(70, 70), qRgb(10, 120, 60));       // the half circle's middle
}

TEST_F(ExporterTest, OutputsStayWithinTheBitmapLimits) {
    // A long strip: rendered at a density that fits the longest side a bitmap may have.
    const auto strip = Exporter::render(solid(40000, 2, Qt::gray), 1, EditDocument(), 1, false);
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->width(), OutputLimits::kMaxSide);

    // A restored record with an enormous padding at the largest pixel scale: the export density is
    // lowered until the bitmap fits, and the export reports that density.
    CaptureItem item(solid(320, 160, Qt::gray), 16, std::nullopt);
    item.updateDocument([&](EditDocument& d) { d.frame = frame(0, 1e12); });
    const double ppp = Exporter::exportPixelsPerPoint(item, options(OutputScale::retina));
    const QSizeF canvas = item.document().framedSize(item.imageSize());
    EXPECT_EQ(canvas, QSizeF(2020, 2010)); // the padding counts as 1000 points at most
    EXPECT_LT(ppp, 16);
    const double width = std::round(canvas.width() * ppp);
    const double height = std::round(canvas.height() * ppp);
    EXPECT_LE(width, OutputLimits::kMaxSide);
    EXPECT_LE(width * height, double(OutputLimits::kMaxPixels));

    // An unusable density fails rather than guessing.
    for (const double bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(Exporter::render(solid(10, 10, Qt::gray), 1, EditDocument(), bad, false));
    EXPECT_FALSE(Exporter::render(QImage(), 1, EditDocument(), 1, false));
}

TEST_F(ExporterTest, ThumbnailsAreSizedInPointsAndNeverSharperThanTheCapture) {
    CaptureItem wide(solid(3000, 400, Qt::gray), 1, std::nullopt);
    const auto thumbnail = Exporter::thumbnail(wide, 520);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->width(), 520);
    EXPECT_NEAR(thumbnail->deviceIndependentSize().width(), 3000, 1e-6);
    EXPECT_NEAR(thumbnail->deviceIndependentSize().height(), 400, 3000.0 / 520); // within a pixel

    CaptureItem small(solid(400, 200, Qt::gray), 2, std::nullopt);
    EXPECT_EQ(Exporter::thumbnail(small, 520)->width(), 400); // 2 pixels per point, not 2.6

    CaptureItem framed(solid(200, 100, Qt::gray), 1, std::nullopt);
    framed.updateDocument([&](EditDocument& d) { d.frame = frame(7, 40, false); });
    const auto transparent = Exporter::thumbnail(framed, 520);
    ASSERT_TRUE(transparent);
    EXPECT_EQ(transparent->width(), 280);
    EXPECT_EQ(qAlpha(transparent->pixel(2, 2)), 0);
}

TEST_F(ExporterTest, TokenEstimates) {
    struct Case {
        qint64 width, height, tokens;
    };
    const Case cases[] = {
        {1000, 1000, 1296}, {2000, 1500, 3888}, {2000, 2000, 4761}, {2400, 1600, 4704},
        {3000, 2000, 4784}, {5000, 100, 184},   {28, 28, 1},        {29, 1, 2},
        {0, 10, 0},         {10, -1, 0},        {2576, 2576, 4784}, {3840, 2160, 4784},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VisualTokens::estimate(c.width, c.height), c.tokens) << c.width << " x " << c.height;

    EXPECT_EQ(tokensText(ExportInfo{1000, 1000, 1, ImageFormat::png}), QStringLiteral("≈ 1.296 tokens"));
    EXPECT_EQ(tokensText(ExportInfo{5000, 100, 1, ImageFormat::jpeg}), QStringLiteral("≈ 184 tokens"));
    EXPECT_EQ(tokensText(ExportInfo{0, 0, 0, ImageFormat::png}), QStringLiteral("≈ 0 tokens"));
}

TEST_F(ExporterTest, FrameBackgrounds) {
    const auto paint = [](qint64 index) {
        QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        FrameRenderer::drawBackground(FrameBackground::resolved(index), QRectF(0, 0, 100, 100), painter);
        return image;
    };
    // A gradient runs from the first colour at the top-left to the last at the bottom-right.
    const QImage aurora = paint(0);
    EXPECT_NEAR(qRed(aurora.pixel(0, 0)), 127, 2);
    EXPECT_NEAR(qGreen(aurora.pixel(99, 99)), 234, 2);
    EXPECT_NEAR(qGreen(aurora.pixel(50, 50)), 168, 3); // the middle colour halfway
    // An index outside the table draws the first preset.
    EXPECT_EQ(paint(12).pixel(30, 70), aurora.pixel(30, 70));
    EXPECT_EQ(paint(-1).pixel(30, 70), aurora.pixel(30, 70));
    // One colour fills; none paints nothing.
    EXPECT_EQ(paint(6).pixel(50, 50), qRgb(242, 242, 247));
    EXPECT_EQ(qAlpha(paint(7).pixel(50, 50)), 0);
}

} // namespace
} // namespace orbel::vistrel
