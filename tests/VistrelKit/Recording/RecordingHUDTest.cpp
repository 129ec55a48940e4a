/*
 * Checks two pure calculations of the recording display, where the control bar goes and how
 * elapsed time reads, with tables of cases and no window.
 */
#include "VistrelKit/Recording/RecordingHUD.h"
#include "VistrelKit/Recording/RecordingControls.h"

#include <gtest/gtest.h>

namespace orbel::vistrel {
namespace {

// Screen space, y up: a 1440 × 875 visible frame above a 25 pt dock.
const QRectF kVisible(0, 25, 1440, 875);
const QSizeF kBar(200, 30);

TEST(RecordingBarPlacement, belowElseAboveElseInsideAndKeptFromTheSides) {
    struct Case {
        const char* name;
        QRectF region;
        QPointF origin;
    };
    // Below: x is 400 + (300 - 200) / 2 = 450 and y is 400 - 30 - 10 = 360. With the region at y
    // 30 that would give -10, under the visible 25, so the bar goes above at 30 + 200 + 10 = 240.
    // At the right edge the centred x of 1310 is held to 1440 - 200 - 8 = 1232.
    const Case cases[] = {
        {"below", QRectF(400, 400, 300, 200), QPointF(450, 360)},
        {"above when below is off screen", QRectF(400, 30, 300, 200), QPointF(450, 240)},
        {"inside when it fills the screen", kVisible, QPointF(620, 35)},
        {"8 pt from the left edge", QRectF(0, 400, 100, 100), QPointF(8, 360)},
        {"8 pt from the right edge", QRectF(1380, 400, 60, 100), QPointF(1232, 360)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordingHUD::controlBarOrigin(c.region, kBar, kVisible), c.origin) << c.name;
}

TEST(RecordingElapsedTime, minutesAndSecondsWithoutHours) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Fractions are cut, not rounded, minutes run on past 59, and a negative time reads as zero.
    for (const Case& c : {Case{0, "0:00"}, Case{59.9, "0:59"}, Case{60, "1:00"}, Case{75 * 60 + 3, "75:03"},
                          Case{-4, "0:00"}})
        EXPECT_EQ(RecordingControls::elapsedText(c.seconds), c.text) << c.seconds;
}

} // namespace
} // namespace orbel::vistrel
