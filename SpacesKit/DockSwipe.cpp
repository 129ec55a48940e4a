/*
 * Builds synthetic dock-swipe gestures as sets of numbered fields, in one of two forms.
 * buildEvents() chooses between a plain pair, began and ended, and a series of three whose events
 * also carry a binary record appended to them. iohidPayload() makes that record by reading the
 * event's own fields back, so they have to be set before it is called. The events made here carry
 * the same marker in sourceUserData.
 */
#include "DockSwipe.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orbel::spaces::dockswipe {

namespace {

constexpr char kRecordMarker[] = {0x10, 0x6D};

// Writes the low byte first on any host. The length is passed to append() because the bytes may
// include zeros.
void appendLE32(QByteArray& bytes, std::uint32_t value) {
    char le[4];
    qToLittleEndian(value, le);
    bytes.append(le, 4);
}

void appendLE16(QByteArray& bytes, std::uint16_t value) {
    char le[2];
    qToLittleEndian(value, le);
    bytes.append(le, 2);
}

// A field that was never set reads as zero, so events need to fill in only what matters to them.
double doubleField(const platform::SyntheticGesture& event, int field) {
    const auto it = event.doubles.find(field);
    return it == event.doubles.end() ? 0.0 : it->second;
}

std::int64_t integerField(const platform::SyntheticGesture& event, int field) {
    const auto it = event.integers.find(field);
    return it == event.integers.end() ? 0 : it->second;
}

platform::SyntheticGesture classicEvent(bool right, Phase eventPhase) {
    platform::SyntheticGesture event;
    event.integers[typeField] = kDockSwipeType;
    event.integers[hidType] = kDockSwipeHidType;
    event.integers[phase] = eventPhase;
    event.integers[flagBits] = right ? 1 : 0;
    event.integers[swipeMotion] = 1;
    event.doubles[scrollY] = 0.0;
    event.doubles[zoomDeltaX] = kSmallestFloat;
    event.integers[sourceUserData] = kOwnEventMarker;
    // Only the closing event carries distance and speed: 2.0 and 400 to the right, -2.0 and -400
    // to the left.
    if (eventPhase == ended) {
        event.doubles[swipeProgress] = right ? 2.0 : -2.0;
        event.doubles[velocityX] = right ? 400.0 : -400.0;
        event.doubles[velocityY] = 0.0;
    }
    return event;
}

platform::SyntheticGesture augmentedEvent(Phase eventPhase, double sign, const Inputs& inputs) {
    platform::SyntheticGesture event;
    event.integers[typeField] = kDockSwipeType;
    event.integers[hidType] = kDockSwipeHidType;
    event.integers[phase] = eventPhase;
    // Small but not lost in the record: 0.0001 times 65536 is 6.5536, stored as 6, or -6 for the
    // other direction.
    event.doubles[swipeProgress] = 0.0001 * sign;
    event.integers[swipeMotion] = 1;
    event.integers[phaseAlias] = eventPhase;
    event.doubles[flavor] = 3.0;
    event.doubles[timestampAlias] = static_cast<double>(inputs.absoluteTime);
    event.doubles[positionX] = 0.1;
    if (eventPhase == ended)
        event.doubles[velocityX] = 9999.0 * sign;
    // Taken once the fields it reads are filled in; a value set after this line would be missing
    // from the record.
    const QByteArray record = iohidPayload(event, inputs.absoluteTime);
    const auto length = static_cast<std::uint16_t>(record.size());
    // The length goes high byte first, unlike the record itself, and does not count the two marker
    // bytes. A record of 96 bytes gives 0 and 96.
    event.appended.append(static_cast<char>(length / 256));
    event.appended.append(static_cast<char>(length % 256));
    event.appended.append(kRecordMarker, 2);
    event.appended.append(record);
    event.integers[sourceUserData] = kOwnEventMarker;
    return event;
}

} // namespace

// A variable that is set decides alone: "1" means yes and any other text no, even on version 27.
// Without it, 26 gives no and 27 yes.
bool needsAugmentation(const std::optional<QString>& forceVariable, int osMajorVersion) {
    if (forceVariable)
        return *forceVariable == QStringLiteral("1");
    return osMajorVersion >= 27;
}

// Converts to 16.16 fixed point, cutting toward zero: 1.5 becomes 98304, and 40000 is held at the
// largest 32-bit value.
std::int32_t fixed1616(double value) {
    const double scaled = std::trunc(value * 65536.0);
    // Clamped while still a double, because casting a value out of range to an integer is
    // undefined.
    const double clamped = std::clamp(scaled, double(std::numeric_limits<std::int32_t>::min()),
                                      double(std::numeric_limits<std::int32_t>::max()));
    auto result = static_cast<std::int32_t>(clamped);
    // A tiny value keeps its sign instead of vanishing: 0.00001 scales to about 0.66, is cut to 0
    // and becomes 1.
    if (result == 0 && value != 0.0)
        result = value > 0 ? 1 : -1;
    return result;
}

QByteArray iohidPayload(const platform::SyntheticGesture& event, std::uint64_t timestamp) {
    const double vx = doubleField(event, velocityX);
    const double vy = doubleField(event, velocityY);
    const std::int64_t eventPhase = integerField(event, phase);
    // The closing phase gets the velocity part even at zero speed; other phases only when there is
    // some speed.
    const bool withVelocity = eventPhase == ended || vx != 0.0 || vy != 0.0;

    QByteArray record;
    char le64[8];
    qToLittleEndian<std::uint64_t>(timestamp, le64);
    record.append(le64, 8);
    record.append(8 + 4 + 4, '\0');
    // The number of sub-records that follow, which must agree with the condition on the velocity
    // part below.
    appendLE32(record, withVelocity ? 2 : 1);
    // The dock-swipe sub-record.
    appendLE32(record, 40);
    appendLE32(record, 23);
    // The phase sits in the top byte of this word.
    appendLE32(record, static_cast<std::uint32_t>(eventPhase) << 24);
    record.append(4, '\0');
    appendLE32(record, static_cast<std::uint32_t>(fixed1616(doubleField(event, positionX))));
    appendLE32(record, static_cast<std::uint32_t>(fixed1616(doubleField(event, positionY))));
    appendLE32(record, 0);
    appendLE32(record, static_cast<std::uint32_t>(integerField(event, swipeMask)));
    appendLE16(record, static_cast<std::uint16_t>(integerField(event, swipeMotion)));
    appendLE16(record, 3);
    appendLE32(record, static_cast<std::uint32_t>(fixed1616(doubleField(event, swipeProgress))));
    if (withVelocity) {
        // Again the size including itself: seven words of four bytes. The whole record is then 96
        // bytes, or 68 without this part.
        appendLE32(record, 28);
        appendLE32(record, 9);
        appendLE32(record, 0);
        appendLE32(record, 1);
        appendLE32(record, static_cast<std::uint32_t>(fixed1616(vx)));
        appendLE32(record, static_cast<std::uint32_t>(fixed1616(vy)));
        appendLE32(record, 0);
    }
    return record;
}

std::vector<platform::SyntheticGesture> buildEvents(bool right, const Inputs& inputs) {
    if (!inputs.augmented)
        return {classicEvent(right, began), classicEvent(right, ended)};
    // Natural scrolling reverses the sign: right gives -1 with it and 1 without. invertDirection
    // flips the result once more, so right with both gives 1. The plain pair above uses neither
    // setting.
    double sign = inputs.naturalScrolling ? (right ? -1.0 : 1.0) : (right ? 1.0 : -1.0);
    if (inputs.invertDirection)
        sign = -sign;
    return {augmentedEvent(began, sign, inputs), augmentedEvent(changed, sign, inputs),
            augmentedEvent(ended, sign, inputs)};
}

// Carries nothing but its type and the marker that the swipe events also bear.
platform::SyntheticGesture companion() {
    platform::SyntheticGesture event;
    event.integers[typeField] = kGestureType;
    event.integers[sourceUserData] = kOwnEventMarker;
    return event;
}

} // namespace orbel::spaces::dockswipe
