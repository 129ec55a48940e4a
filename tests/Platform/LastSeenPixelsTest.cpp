/*
 * Checks how screen pixels hidden by our own windows are remembered from earlier reads. Each read
 * comes with its place in root coordinates and the region our windows covered; only uncovered
 * pixels replace what is stored, and a picture of any part can then be asked for. Pixels never
 * seen uncovered are black. The tests use a different solid colour for each read, so a pixel's
 * colour tells which read it came from.
 */
#include "Platform/Linux/LastSeenPixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace orbel {
namespace {

using platform::linuxbackend::LastSeenPixels;

// The second of two monitors side by side: root pixels start at x = 1440.
const QRect kSecondMonitor(1440, 0, 1280, 1024);
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kBlue = qRgb(0, 0, 255);

QImage filled(const QSize& size, QRgb colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The colour at a root pixel of a picture lying at `where`.
QRgb at(const QImage& picture, const QRect& where, const QPoint& root) {
    // Root coordinates become picture coordinates: root (1445, 105) in a part that starts at
    // (1440, 90) is pixel (5, 15).
    return picture.pixel(root - where.topLeft());
}

TEST(LastSeenPixelsTest, TheReadReachesAroundTheFocusAndOurWindowsOverItInsideTheDisplay) {
    // Centred on the same point as the 140-pixel focus used with it, (1940, 440), and twice as
    // wide.
    const QRect disc(1800, 300, 280, 280);
    const struct {
        const char* name;
        QRect area;
        QRect focus;
        std::vector<QRect> ownFrames;
        // The focus is joined with our windows that touch it, grown on every side by half the
        // longer side and cut to the area. The disc gives 280 / 2 = 140, so 1800 - 140 = 1660 and
        // 280 + 2 * 140 = 560. At the monitor's left edge the joined 210 × 280 also grows by 140,
        // from x = 1300 to 1790, and the cut at 1440 leaves a width of 350.
        QRect expected;
    } cases[] = {
        {"no window of ours: half the focus's side all round", kSecondMonitor, QRect(1900, 400, 100, 100), {},
         QRect(1850, 350, 200, 200)},
        {"the disc over the focus sets the side", kSecondMonitor, QRect(1870, 370, 140, 140), {disc},
         QRect(1660, 160, 560, 560)},
        {"a window of ours away from the focus is left out", kSecondMonitor, QRect(1870, 370, 140, 140),
         {disc, QRect(1440, 900, 1280, 124)}, QRect(1660, 160, 560, 560)},
        {"at the left edge of the second monitor nothing of the first is read", kSecondMonitor,
         QRect(1440, 400, 140, 140), {QRect(1440, 330, 210, 280)}, QRect(1440, 190, 350, 560)},
        {"pointer in the top-left corner", QRect(0, 0, 1440, 900), QRect(0, 0, 70, 70), {QRect(0, 0, 140, 140)},
         QRect(0, 0, 210, 210)},
        {"pointer in the bottom-right corner of the second monitor", kSecondMonitor, QRect(2650, 954, 70, 70),
         {QRect(2580, 884, 140, 140)}, QRect(2510, 814, 210, 210)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LastSeenPixels::reachAround(c.focus, c.ownFrames, c.area), c.expected) << c.name;
}

TEST(LastSeenPixelsTest, WholePicturesKeepWhatOurWindowCoveredAsLastSeenBlackWhereNeverSeen) {
    const QRect area(0, 0, 40, 30);
    LastSeenPixels seen(area);
    EXPECT_TRUE(seen.empty());
    const QRect first(5, 5, 10, 10);
    // The last argument is what our window covered; the pixels read there show our own window and
    // must not be stored.
    seen.takeIn(filled(area.size(), kRed), area, first);
    QImage picture = seen.picture(area);
    EXPECT_EQ(at(picture, area, QPoint(6, 6)), kBlack) << "never seen without ours";
    EXPECT_EQ(at(picture, area, QPoint(20, 6)), kRed);

    // Our window moved right: what it left shows now, what it covers stays as it was.
    const QRect second(20, 5, 10, 10);
    seen.takeIn(filled(area.size(), kBlue), area, second);
    picture = seen.picture(area);
    EXPECT_EQ(at(picture, area, QPoint(6, 6)), kBlue);
    // Inside the second window, but uncovered during the first read, so its red from then is kept.
    EXPECT_EQ(at(picture, area, QPoint(25, 10)), kRed);
    EXPECT_EQ(at(picture, area, QPoint(35, 25)), kBlue);

    seen.forget();
    EXPECT_TRUE(seen.empty());
    // The part asked for had been seen before, so black shows that forgetting drops the pixels and
    // not just the empty flag.
    EXPECT_EQ(seen.picture(QRect(20, 5, 4, 4)).pixel(1, 1), kBlack);
}

TEST(LastSeenPixelsTest, APartReadOnTheSecondMonitorChangesOnlyItsUncoveredPixels) {
    LastSeenPixels seen(kSecondMonitor);
    // With nothing covered the whole monitor becomes known as red, the background for the partial
    // read below.
    seen.takeIn(filled(kSecondMonitor.size(), kRed), kSecondMonitor, QRegion());
    // Blue is read around the pointer near the monitor's left edge, our disc over its middle.
    const QRect read(1440, 100, 200, 200);
    // Lies wholly inside the read, so it leaves a hole in the middle of the new pixels.
    const QRect disc(1500, 160, 80, 80);
    seen.takeIn(filled(read.size(), kBlue), read, disc);
    const struct {
        const char* name;
        QPoint root;
        QRgb expected;
    } cases[] = {
        {"read, not covered", QPoint(1445, 105), kBlue},
        {"read's last pixel", QPoint(1639, 299), kBlue},
        {"under the disc: as last seen", QPoint(1540, 200), kRed},
        {"outside the read", QPoint(1640, 200), kRed},
        {"above the read", QPoint(1445, 99), kRed},
    };
    // Reaches 10 pixels above the read and 20 past its right and lower edges, so one picture holds
    // old and new pixels. The read covers x from 1440 to 1639, which makes 1640 the first column
    // outside it.
    const QRect part(1440, 90, 220, 220);
    const QImage picture = seen.picture(part);
    ASSERT_EQ(picture.size(), part.size());
    for (const auto& c : cases)
        EXPECT_EQ(at(picture, part, c.root), c.expected) << c.name;
}

TEST(LastSeenPixelsTest, APartReadBeforeAnyWholePictureIsBlackWhereNothingWasSeen) {
    const QRect area(0, 0, 40, 30);
    LastSeenPixels seen(area);
    // The read spans (30, 20) to (39, 29) and its lower right quarter is covered, so (31, 21) is
    // seen and (37, 27) is not.
    seen.takeIn(filled(QSize(10, 10), kRed), QRect(30, 20, 10, 10), QRect(35, 25, 5, 5));
    const QImage picture = seen.picture(area);
    EXPECT_EQ(at(picture, area, QPoint(31, 21)), kRed);
    EXPECT_EQ(at(picture, area, QPoint(37, 27)), kBlack);
    EXPECT_EQ(at(picture, area, QPoint(5, 5)), kBlack);
}

} // namespace
} // namespace orbel
