/*
 * Checks the reader for path data, the scaling of a path into a rectangle, and the product mark
 * drawn with them. Small hand-made paths pin the accepted syntax and the arithmetic, and the real
 * mark is then painted into an image whose pixels are sampled.
 */
#include "TavrinOrbel/TavrinMark.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace orbel {
namespace {

TEST(TavrinMarkTest, ParsesAbsoluteCommandsAndRejectsTheRest) {
    struct Case {
        const char* data;
        bool parses;
        int elements; // path elements, cubic curves counting three
    };
    // Closing a shape adds a line back to its start, so a move, two lines and Z give 4 elements; a
    // move and one curve give 1 + 3 = 4. Pairs after a move count as lines. A curve with five
    // numbers, a line with one, a relative command or a lone move must leave the path empty.
    const Case cases[] = {
        {"M 0 0 L 10 0 L 10 10 Z", true, 4},
        {"M 0 0 10 0 10 10 Z", true, 4},
        {"M0,0C1,2,3,4,5,6", true, 4},
        {"M0,0C1,2,3,4,5", false, 0},
        {"M 0 0 l 10 0", false, 0},
        {"m 0 0 L 10 0", false, 0},
        {"M 0 0 L 10", false, 0},
        {"", false, 0},
        {"M 0 0", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        const QPainterPath path = TavrinMark::parse(c.data);
        EXPECT_EQ(!path.isEmpty(), c.parses);
        if (c.parses) {
            EXPECT_EQ(path.elementCount(), c.elements);
        }
    }
}

TEST(TavrinMarkTest, ReadsEveryNumberForm) {
    // Covers a sign with no leading zero, a plain exponent, and a capital E with a negative
    // exponent.
    const QPainterPath path = TavrinMark::parse("M -.5 1e3 L 2.5E-1 0");
    ASSERT_EQ(path.elementCount(), 2);
    EXPECT_DOUBLE_EQ(path.elementAt(0).x, -0.5);
    EXPECT_DOUBLE_EQ(path.elementAt(0).y, 1000);
    EXPECT_DOUBLE_EQ(path.elementAt(1).x, 0.25);
}

TEST(TavrinMarkTest, FittingScalesUniformlyAndCentres) {
    // The scale is 16 / 10 = 1.6 on both axes, so the square bounds fill the target.
    const QRectF triangle =
        TavrinMark::fit(TavrinMark::parse("M 0 0 L 10 0 L 10 10 Z"), QRectF(0, 0, 16, 16)).boundingRect();
    EXPECT_DOUBLE_EQ(triangle.width(), 16);
    EXPECT_DOUBLE_EQ(triangle.height(), 16);

    // Width decides the scale: 20 / 100 = 0.2. The height becomes 50 * 0.2 = 10, leaving (20 - 10)
    // / 2 = 5 above and below.
    const QRectF wide =
        TavrinMark::fit(TavrinMark::parse("M 0 0 L 100 0 L 100 50 Z"), QRectF(0, 0, 20, 20)).boundingRect();
    EXPECT_DOUBLE_EQ(wide.width(), 20);
    EXPECT_DOUBLE_EQ(wide.top(), 5);
    EXPECT_DOUBLE_EQ(wide.bottom(), 15);

    // A vertical line has no width to divide by, so fitting returns it unchanged.
    const QPainterPath line = TavrinMark::parse("M 5 0 L 5 10");
    EXPECT_EQ(TavrinMark::fit(line, QRectF(0, 0, 20, 20)), line);
}

TEST(TavrinMarkTest, TheProductMarkParsesAndDrawsInsideItsIcon) {
    ASSERT_FALSE(TavrinMark::path().isEmpty());
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    TavrinMark::paintIcon(painter, QRectF(0, 0, 64, 64));
    painter.end();
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0); // rounded corner
    // The background runs from the top colour to the bottom colour, outside the mark.
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
               std::abs(a.blue() - b.blue()) <= 3;
    };
    // The samples lie just inside the top and bottom edges, where a gradient has already moved
    // slightly, hence the tolerance of 3 per channel.
    EXPECT_TRUE(near(image.pixelColor(32, 1), TavrinMark::backgroundTop));
    EXPECT_TRUE(near(image.pixelColor(32, 62), TavrinMark::backgroundBottom));
    const QIcon status = TavrinMark::menuBarImage();
    // value(0) yields an invalid size when the icon has none, so the check fails instead of
    // reading past the list.
    EXPECT_EQ(status.availableSizes().value(0), QSize(18, 18));
}

} // namespace
} // namespace orbel
