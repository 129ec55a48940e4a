/*
 * Checks how an image's stated resolution becomes a whole pixel scale, first on bare numbers and
 * then through a PNG written to memory and read back.
 */
#include "VistrelKit/Capture/ImageFileScale.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orbel::vistrel {
namespace {

TEST(ImageFileScaleTest, DeclaredResolutionsGiveWholeScalesAndImpossibleOnesAreUnknown) {
    const struct {
        std::optional<double> dpi;
        double scale;
    } cases[] = {
        {144, 2},
        {72, 1},
        {std::nullopt, 1},
        {100, 1},
        {108, 2},
        {30, 1},
        {1152, 16},
        // Beyond any display: a damaged or hostile file must not blow up the sizes derived from it.
        {1153, 1},
        {1e12, 1},
        {-144, 1},
        {0, 1},
        {std::numeric_limits<double>::quiet_NaN(), 1},
        {std::numeric_limits<double>::infinity(), 1},
    };
    // The scale is dpi / 72, rounded and at least 1: 108 gives 1.5 and so 2, 30 gives 0.42 and so
    // 1. The upper limit applies before rounding, or 1153 (16.01) would still give 16.
    for (const auto& c : cases)
        EXPECT_EQ(pixelScaleForDpi(c.dpi), c.scale) << (c.dpi ? *c.dpi : -1);
}

TEST(ImageFileScaleTest, AFileKeepsTheResolutionItWasWrittenWith) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    // 144 dpi is stored as 5669 dots per metre, which reads back as 143.99 dpi, so the exact 2
    // below depends on rounding.
    image.setDotsPerMeterX(int(std::lround(144 / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(144 / 0.0254)));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    EXPECT_EQ(pixelScaleOf(QImage::fromData(png, "PNG")), 2);

    image.setDotsPerMeterX(int(std::lround(1e6 / 0.0254)));
    EXPECT_EQ(pixelScaleOf(image), 1);
}

} // namespace
} // namespace orbel::vistrel
