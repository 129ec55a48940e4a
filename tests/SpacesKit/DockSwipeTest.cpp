/*
 * Pins down the gesture events that a desktop step is made of, from the number conversion at the
 * bottom to the full list that gets posted. The expectations run in layers: fixed1616 feeds the
 * byte record, buildEvents makes one step in either the two-event classic or the three-event
 * augmented encoding, and postedEvents repeats that per step and adds a companion after each
 * event. Most tests share the small readers at the top, which look up event fields by number. The
 * byte expectations follow a running offset, so a field added or resized in the record shifts
 * whatever comes after it.
 */
#include "SpacesKit/DockSwipe.h"

#include <gtest/gtest.h>

#include <cstring>

namespace orbel::spaces::test {

namespace ds = dockswipe;

namespace {

// A field that was not set makes at() throw, so it fails the test instead of passing as 0. Where
// absence itself is expected, the tests ask contains() first.
double field(const platform::SyntheticGesture& event, int number) {
    return event.doubles.at(number);
}

std::int64_t integer(const platform::SyntheticGesture& event, int number) {
    return event.integers.at(number);
}

// Takes ints so that values above 127, such as 0xFF, can be listed without a narrowing error; the
// cast then keeps the low eight bits.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray result;
    for (int value : values)
        result.append(static_cast<char>(value));
    return result;
}

// Offsets count from the start of the record, after the 4-byte header is cut off. memcpy avoids an
// unaligned read, and the caller must have checked that offset + 4 lies within the record.
std::int32_t le32(const QByteArray& record, int offset) {
    std::int32_t value = 0;
    std::memcpy(&value, record.constData() + offset, 4);
    return value;
}

// The timestamp has eight different bytes, so a swapped byte order in the record would show.
ds::Inputs augmented(bool natural, bool invert) {
    return {true, natural, invert, 0x0102030405060708ULL};
}

} // namespace

// The scale is 65536: 0.1 gives 6553.6 and is cut to 6553, and 9999 gives 655294464. 0.00001 gives
// 0.65536, which would be cut to 0 and lose its direction, so a non-zero input yields at least 1
// or -1. Values beyond 32 bits stop at the ends of the range.
TEST(DockSwipeTest, Fixed1616TruncatesClampsAndNeverLosesASmallValue) {
    const std::pair<double, std::int32_t> cases[] = {
        {0.1, 6553},
        {0.0001, 6},
        {-0.00001, -1},
        {0.00001, 1},
        {0.0, 0},
        {1e12, 2147483647},
        {-1e12, -2147483647 - 1},
        {-2.0, -131072},
        {9999.0, 655294464},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(ds::fixed1616(value), expected) << value;
}

// A variable that is set decides alone: "1" turns augmentation on even for 15, and "yes" leaves it
// off even for 27. Unset, the system number decides, with the change between 26 and 27.
TEST(DockSwipeTest, AugmentationIsForcedOnlyByTheExactValueOne) {
    struct Case {
        std::optional<QString> variable;
        int os;
        bool expected;
    };
    const Case cases[] = {
        {QString("1"), 15, true}, {QString("0"), 27, false}, {QString("yes"), 27, false},
        {QString(""), 27, false}, {std::nullopt, 26, false}, {std::nullopt, 27, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ds::needsAugmentation(c.variable, c.os), c.expected)
            << c.variable.value_or("<unset>").toStdString();
}

TEST(DockSwipeTest, ClassicStepIsABeginningAndAnEndingEventWithTheDirectionInTheirFields) {
    for (bool right : {true, false}) {
        // Natural scrolling and the inverted direction do not touch the classic encoding.
        for (bool invert : {false, true}) {
            const auto events = ds::buildEvents(right, {false, false, invert, 0});
            ASSERT_EQ(events.size(), 2u);
            for (std::size_t i = 0; i < 2; ++i) {
                const auto& event = events[i];
                EXPECT_EQ(integer(event, ds::typeField), 30);
                EXPECT_EQ(integer(event, ds::hidType), 23);
                EXPECT_EQ(integer(event, ds::phase), i == 0 ? 1 : 4);
                EXPECT_EQ(integer(event, ds::flagBits), right ? 1 : 0);
                EXPECT_EQ(integer(event, ds::swipeMotion), 1);
                EXPECT_EQ(field(event, ds::scrollY), 0.0);
                // Compared exactly, because this is the smallest positive float and a usual
                // absolute tolerance would accept zero as well.
                EXPECT_EQ(field(event, ds::zoomDeltaX), 1.401298464324817e-45);
                EXPECT_EQ(integer(event, ds::sourceUserData), ds::kOwnEventMarker);
                EXPECT_TRUE(event.appended.isEmpty());
            }
            // Progress and velocity belong to the ending; the beginning shows its direction
            // through flagBits alone.
            EXPECT_FALSE(events[0].doubles.contains(ds::swipeProgress));
            EXPECT_EQ(field(events[1], ds::swipeProgress), right ? 2.0 : -2.0);
            EXPECT_EQ(field(events[1], ds::velocityX), right ? 400.0 : -400.0);
            EXPECT_EQ(field(events[1], ds::velocityY), 0.0);
        }
    }
}

// Right starts as +1 and left as -1, and natural scrolling and the inverted direction each flip
// the sign once. Right with both set flips twice and is +1 again.
TEST(DockSwipeTest, AugmentedSignFollowsNaturalScrollingAndTheInvertedDirection) {
    struct Case {
        bool right, natural, invert;
        double sign;
    };
    const Case cases[] = {
        {true, true, false, -1}, {true, false, false, 1},   {true, true, true, 1},   {true, false, true, -1},
        {false, true, false, 1}, {false, false, false, -1}, {false, true, true, -1}, {false, false, true, 1},
    };
    for (const Case& c : cases) {
        const auto events = ds::buildEvents(c.right, augmented(c.natural, c.invert));
        ASSERT_EQ(events.size(), 3u);
        // All three events carry the same tiny progress, enough to give the direction; the speed
        // is checked on the ending and must be absent from the beginning.
        for (const auto& event : events)
            EXPECT_DOUBLE_EQ(field(event, ds::swipeProgress), 0.0001 * c.sign);
        EXPECT_DOUBLE_EQ(field(events[2], ds::velocityX), 9999.0 * c.sign);
        EXPECT_FALSE(events[0].doubles.contains(ds::velocityX));
    }
}

TEST(DockSwipeTest, AugmentedEventsCarryTheirFieldsAndTheRecordByteForByte) {
    const auto events = ds::buildEvents(true, augmented(true, false));
    ASSERT_EQ(events.size(), 3u);
    const int phases[] = {1, 2, 4};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& event = events[i];
        EXPECT_EQ(integer(event, ds::phase), phases[i]);
        EXPECT_EQ(integer(event, ds::phaseAlias), phases[i]);
        EXPECT_EQ(field(event, ds::flavor), 3.0);
        EXPECT_EQ(field(event, ds::positionX), 0.1);
        // This timestamp needs more than the 53 bits a double holds, so the expected value goes
        // through the same rounding. The exact eight bytes are checked in the record below.
        EXPECT_EQ(field(event, ds::timestampAlias), double(0x0102030405060708ULL));
        EXPECT_EQ(integer(event, ds::sourceUserData), ds::kOwnEventMarker);
    }

    // The beginning: 68 bytes after the header 00 44 10 6D.
    const QByteArray began = events[0].appended;
    ASSERT_EQ(began.size(), 4 + 68);
    // The second header byte is the record's length: 0x44 is 68 here, and 0x60 is 96 for the
    // ending.
    EXPECT_EQ(began.left(4), bytes({0x00, 0x44, 0x10, 0x6D}));
    const QByteArray record = began.mid(4);
    QByteArray expected = bytes({0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}); // timestamp
    expected += QByteArray(16, '\0');
    expected += bytes({1, 0, 0, 0});  // one sub-record
    // The length counts its own four bytes: the sub-record starts at offset 28 and 28 + 40 = 68,
    // the end of the record.
    expected += bytes({40, 0, 0, 0}); // its length
    expected += bytes({23, 0, 0, 0}); // dock swipe
    expected += bytes({0, 0, 0, 1});  // phase 1 in the top byte
    expected += bytes({0, 0, 0, 0});
    expected += bytes({0x99, 0x19, 0, 0}); // positionX 0.1 → 6553
    expected += bytes({0, 0, 0, 0});       // positionY
    expected += bytes({0, 0, 0, 0});
    expected += bytes({0, 0, 0, 0});             // swipe mask
    expected += bytes({1, 0, 3, 0});             // motion, 3
    // Right with natural scrolling is negative: -0.0001 × 65536 = -6.55, cut toward zero to -6,
    // which is FFFFFFFA stored low byte first.
    expected += bytes({0xFA, 0xFF, 0xFF, 0xFF}); // progress -0.0001 → -6
    EXPECT_EQ(record, expected);

    // The ending: 96 bytes, two sub-records, velocity -9999 as 16.16.
    const QByteArray ended = events[2].appended;
    ASSERT_EQ(ended.size(), 4 + 96);
    EXPECT_EQ(ended.left(4), bytes({0x00, 0x60, 0x10, 0x6D}));
    const QByteArray endRecord = ended.mid(4);
    EXPECT_EQ(le32(endRecord, 24), 2);
    EXPECT_EQ(le32(endRecord, 36), 4 << 24);
    // The second sub-record starts where the first one ends, at 68, and its 28 bytes reach 96. Its
    // three velocity values are the last twelve bytes, at 84, 88 and 92.
    EXPECT_EQ(endRecord.mid(68, 16), bytes({28, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(le32(endRecord, 84), ds::fixed1616(-9999.0));
    EXPECT_EQ(le32(endRecord, 88), 0);
    EXPECT_EQ(le32(endRecord, 92), 0);
    EXPECT_EQ(events[1].appended.size(), 4 + 68);
}

// The inputs are asked for anew at each step, which the counter proves. Zero and negative step
// counts still post one step: two classic events with a companion each, so 4.
TEST(DockSwipeTest, PostingSendsEveryBuiltEventWithItsCompanionOncePerStep) {
    int passes = 0;
    const auto inputs = [&passes] {
        ++passes;
        return ds::Inputs{};
    };
    for (int steps : {1, 0, -3}) {
        passes = 0;
        EXPECT_EQ(ds::postedEvents(true, steps, inputs).size(), 4u) << steps;
        EXPECT_EQ(passes, 1);
    }
    passes = 0;
    const auto posted = ds::postedEvents(false, 3, inputs);
    ASSERT_EQ(posted.size(), 12u);
    EXPECT_EQ(passes, 3);
    // Each step fills four places: beginning, companion, ending, companion. Even places therefore
    // hold type 30, and i % 4 tells phase 1 from phase 4.
    for (std::size_t i = 0; i < posted.size(); ++i) {
        EXPECT_EQ(integer(posted[i], ds::sourceUserData), ds::kOwnEventMarker);
        EXPECT_EQ(integer(posted[i], ds::typeField), i % 2 == 0 ? 30 : 29);
        if (i % 2 == 0) {
            EXPECT_EQ(integer(posted[i], ds::phase), i % 4 == 0 ? 1 : 4);
        }
    }
    // The augmented encoding has three events per step, so one step posts 6.
    EXPECT_EQ(ds::postedEvents(true, 1, [] { return ds::Inputs{true, true, false, 5}; }).size(), 6u);
}

} // namespace orbel::spaces::test
