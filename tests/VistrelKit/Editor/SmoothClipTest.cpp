#include "VistrelKit/Editor/SmoothClip.h"
#include "tests/support/SimTest.h"

#include <QPainter>

namespace orbel::vistrel {
namespace {

class SmoothClipTest : public test::SimTest {
protected:
    // Red painted everywhere through a clip to a rounded rectangle, on white, at `scale` device
    // pixels per unit; `ratio` the image's device pixel ratio (another ratio than 1 takes the
    // layer path that screens use).
    static QImage clipped(double scale, double ratio, QRectF rect, double radius) {
        QImage image(QSize(100, 80) * scale, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale / ratio, scale / ratio);
        SmoothClip::draw(painter, rect, radius,
                         [](QPainter& p) { p.fillRect(QRectF(-50, -50, 300, 300), Qt::red); });
        painter.end();
        image.setDevicePixelRatio(1);
        return image;
    }
};

TEST_F(SmoothClipTest, RoundedCornersAreCutWithSmoothEdges) {
    const QImage image = clipped(1, 1, QRectF(10, 10, 80, 60), 20);
    EXPECT_EQ(image.pixel(50, 40), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(11, 11), qRgb(255, 255, 255)); // the rounded-off corner
    EXPECT_EQ(image.pixel(5, 40), qRgb(255, 255, 255));  // outside
    EXPECT_EQ(image.pixel(10, 40), qRgb(255, 0, 0));     // the straight edge is whole
    // Along the curve some pixels are partly covered: neither white nor red.
    int partial = 0;
    for (int i = 0; i < 20; ++i) {
        const int green = qGreen(image.pixel(10 + i, 10 + (19 - i) / 3));
        partial += green > 10 && green < 245;
    }
    EXPECT_GT(partial, 0);
}

TEST_F(SmoothClipTest, ImagesAndOtherDevicesClipAlike) {
    // At 2.5 device pixels per unit the edges fall between pixels; the in-place repair for images
    // and the layer for other devices give the same picture.
    const QRectF rect(10.3, 10.7, 70.2, 50.4);
    const QImage direct = clipped(2.5, 1, rect, 12);
    const QImage layered = clipped(2.5, 2, rect, 12);
    ASSERT_EQ(direct.size(), layered.size());
    int worst = 0;
    for (int y = 0; y < direct.height(); ++y)
        for (int x = 0; x < direct.width(); ++x)
            worst = std::max(worst, std::abs(qGreen(direct.pixel(x, y)) - qGreen(layered.pixel(x, y))));
    EXPECT_LE(worst, 8);
    // A fractional edge is partly covered, not jagged: the edge at x = 10.3 × 2.5 = 25.75 leaves a
    // quarter of pixel column 25 red.
    const int edge = qGreen(direct.pixel(25, 100));
    EXPECT_GT(edge, 160);
    EXPECT_LT(edge, 220);
}

TEST_F(SmoothClipTest, RadiiBeyondHalfTheSideMakeAPill) {
    const QImage image = clipped(1, 1, QRectF(10, 10, 80, 40), 1e9);
    EXPECT_EQ(image.pixel(50, 30), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(50, 10), qRgb(255, 0, 0)); // the flat top between the half circles
    EXPECT_EQ(image.pixel(11, 11), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(12, 30), qRgb(255, 0, 0)); // the half circle's middle
}

} // namespace
} // namespace orbel::vistrel
