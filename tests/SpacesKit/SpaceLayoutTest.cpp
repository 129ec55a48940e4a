/*
 * Checks how the desktop layout is read: which display the pointer is on, which Space an
 * application's windows call for, where the current Space stands in the list, and how the system's
 * shortcut entries are parsed. The first tests hand plain lists to the functions and need no
 * simulation. The SimTest cases instead change sim.spaces between calls, and each call must
 * reflect the state at that moment. In most functions here an unreadable or contradictory layout
 * gives no value, while shortcuts fall back on defaults.
 */
#include "SpacesKit/SpaceLayout.h"
#include "SpacesKit/SpaceShortcut.h"

#include "tests/support/SimTest.h"

#include <map>

namespace orbel::spaces::test {

namespace sl = spacelayout;
using platform::SpaceDisplay;
using platform::SpaceWindow;

namespace {

// The current Space is given by its id, not by its place in the list.
SpaceDisplay display(const QString& identifier, std::vector<std::uint64_t> spaces, std::uint64_t current) {
    return {identifier, std::move(spaces), current};
}

// Layer 0 makes a normal window and a higher one a floating panel; no layer at all is a case of
// its own.
SpaceWindow window(platform::WindowId number, qint64 pid, bool onScreen, std::optional<int> layer = 0) {
    SpaceWindow w;
    w.number = number;
    w.pid = pid;
    w.onScreen = onScreen;
    w.layer = layer;
    return w;
}

// Stands in for the system's answer about a window's Spaces. An id left out of the map is an
// unreadable answer, whereas an id with an empty list is a readable answer naming no Space. By
// default one display is showing Space 1.
std::optional<std::uint64_t> follow(qint64 pid, const std::vector<SpaceWindow>& windows,
                                    const std::map<platform::WindowId, std::vector<std::uint64_t>>& spaces,
                                    const std::vector<std::uint64_t>& current = {1}) {
    return sl::spaceToFollow(pid, windows, current,
                             [&](platform::WindowId id) -> std::optional<std::vector<std::uint64_t>> {
                                 const auto it = spaces.find(id);
                                 if (it == spaces.end())
                                     return std::nullopt;
                                 return it->second;
                             });
}

} // namespace

// The last argument of displayUnder is the main display's UUID, needed because that display may be
// listed as "Main". A pointer on UUID-A thus finds "Main", while UUID-C matches nothing and gives
// no display instead of a guess.
TEST(SpaceLayoutTest, TheDisplayUnderThePointerIsTheOnlyOneOrTheOneWhoseUUIDMatches) {
    const auto main = display("Main", {1, 2}, 1);
    const auto other = display("UUID-B", {3, 4}, 4);
    struct Case {
        std::vector<SpaceDisplay> displays;
        std::optional<QString> cursor;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        // One display: it, wherever the pointer is, even off every screen.
        {{main}, std::nullopt, QString("Main")},
        {{main, other}, QString("UUID-A"), QString("Main")},
        {{main, other}, QString("UUID-B"), QString("UUID-B")},
        {{main, other}, std::nullopt, std::nullopt},
        {{main, other}, QString("UUID-C"), std::nullopt},
        {{}, QString("UUID-A"), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto found = sl::displayUnder(c.displays, c.cursor, QString("UUID-A"));
        EXPECT_EQ(found ? std::optional(found->identifier) : std::nullopt, c.expected);
    }
}

// Normal windows are weighed first, and panels count only when no normal window gives an answer. A
// window already in reach ends the search with no switch, so the order of these checks decides the
// result when an application has both kinds.
TEST(SpaceLayoutTest, FollowingPrefersNormalWindowsAndStaysWhereAWindowIsInReach) {
    const qint64 pid = 77;
    // A visible normal window anywhere: no switch.
    EXPECT_EQ(follow(pid, {window(1, pid, true), window(2, pid, false)}, {{2, {3}}}), std::nullopt);
    // The only normal window on another Space, a floating panel on a third: the window's Space.
    EXPECT_EQ(follow(pid, {window(1, pid, false, 3), window(2, pid, false)}, {{1, {4}}, {2, {3}}}), 3u);
    // No normal candidate: the panel's Space.
    EXPECT_EQ(follow(pid, {window(1, pid, false, 3)}, {{1, {4}}}), 4u);
    // A normal window on every Space: no switch, and the panel is not looked at.
    EXPECT_EQ(follow(pid, {window(1, pid, false), window(2, pid, false, 3)}, {{1, {1, 2, 3}}, {2, {4}}}),
              std::nullopt);
    // A candidate that is current on some display: no switch.
    EXPECT_EQ(follow(pid, {window(1, pid, false)}, {{1, {5}}}, {1, 5}), std::nullopt);
    // Space 0, an empty answer, an unreadable one, or another process's windows: nothing.
    EXPECT_EQ(follow(pid, {window(1, pid, false), window(2, pid, false), window(3, pid, false)},
                     {{1, {0}}, {2, {}}}),
              std::nullopt);
    EXPECT_EQ(follow(pid, {window(1, 99, false)}, {{1, {3}}}), std::nullopt);
    // A window without a layer counts as normal.
    EXPECT_EQ(
        follow(pid, {window(1, pid, false, std::nullopt), window(2, pid, false, 3)}, {{1, {2}}, {2, {4}}}),
        2u);
}

class SpaceLayoutSimTest : public orbel::test::SimTest {};

// layOut takes a zero-based place and the summary counts from one, so place 2 of 4 reads as 3 of
// 4. Id 9 is not in the list, so there is no position to report.
TEST_F(SpaceLayoutSimTest, SummaryNeedsTheCurrentSpaceAmongTheListed) {
    sim.spaces->layOut(4, 2);
    EXPECT_EQ(sl::summary(), (sl::Position{3, 4}));
    sim.spaces->displayList[0].current = 9;
    EXPECT_EQ(sl::summary(), std::nullopt);
    sim.spaces->displayList.clear();
    EXPECT_EQ(sl::summary(), std::nullopt);
}

TEST_F(SpaceLayoutSimTest, OnlyVisibleWindowsUnderThePointerCount) {
    // The pointer at 720, 450 in screen space is 720, 450 in the top-left space of a 900-high screen.
    SpaceWindow w = window(1, 77, true);
    // Covers 700 to 740 across and 440 to 460 down, with the pointer at its centre.
    w.bounds = QRectF(700, 440, 40, 20);
    sim.spaces->windowList = {w};
    EXPECT_TRUE(sl::pointerInsideOnscreenWindow(77));
    EXPECT_FALSE(sl::pointerInsideOnscreenWindow(78));
    sim.spaces->windowList[0].alpha = 0.0;
    EXPECT_FALSE(sl::pointerInsideOnscreenWindow(77));
    // Clears the alpha so that the next result depends on the bounds alone.
    sim.spaces->windowList[0].alpha.reset();
    // Far edges are outside.
    sim.spaces->windowList[0].bounds = QRectF(680, 430, 40, 20);
    // 680 + 40 = 720 and 430 + 20 = 450, so the pointer lies exactly on the right and bottom
    // edges.
    EXPECT_FALSE(sl::pointerInsideOnscreenWindow(77));
    sim.spaces->windowList[0].onScreen = false;
    // Puts the pointer back inside, leaving visibility as the one reason to refuse.
    sim.spaces->windowList[0].bounds = QRectF(700, 440, 40, 20);
    EXPECT_FALSE(sl::pointerInsideOnscreenWindow(77));
}

TEST(SpaceShortcutTest, EachEntryFallsBackOnItsOwnAndKeepsOnlyTheShortcutModifiers) {
    // Builds an entry in the system's nested form. An invalid QVariant leaves "enabled" out
    // altogether, which is not the same as storing false.
    const auto entry = [](QVariant enabled, QVariantList parameters) {
        QVariantMap map;
        if (enabled.isValid())
            map["enabled"] = enabled;
        map["value"] = QVariantMap{{"parameters", parameters}, {"type", "standard"}};
        return QVariant(map);
    };
    constexpr qint64 fn = 0x800000;
    constexpr qint64 control = 0x40000;
    const QVariantMap hotKeys{
        {"79", entry(true, {65535, 123, control | fn})},
        {"81", entry(false, {65535, 124, control | 0x20000})},
    };
    // Entry 79 is the left shortcut and 81 the right. The second parameter is the key code and the
    // third the modifier bits, from which fn is dropped: control | fn becomes plain control.
    const auto pair = SpaceShortcut::fromHotKeys(hotKeys);
    EXPECT_EQ(pair.left, (SpaceShortcut{123, platform::ModifierFlag::control, true, {}}));
    EXPECT_EQ(
        pair.right,
        (SpaceShortcut{124, platform::ModifierFlag::control | platform::ModifierFlag::shift, false, {}}));
    EXPECT_EQ(pair.left.display(), "Ctrl+←");

    const SpaceShortcut fallbackLeft{123, platform::ModifierFlag::control, true, {}};
    const SpaceShortcut fallbackRight{124, platform::ModifierFlag::control, true, {}};
    EXPECT_EQ(SpaceShortcut::fromHotKeys({}), (SpaceShortcut::Pair{fallbackLeft, fallbackRight}));
    // Malformed parameters keep the entry's enabled flag; a text "enabled" counts as on.
    const QVariantMap malformed{{"79", entry(false, {1, 2})},
                                {"81", entry(QString("no"), {1, QString("x"), 3})}};
    // The left entry has two parameters instead of three and the right one a text for its key
    // code. Both get the default key and modifiers, but left stays off as its entry says.
    const auto repaired = SpaceShortcut::fromHotKeys(malformed);
    EXPECT_EQ(repaired.left, (SpaceShortcut{123, platform::ModifierFlag::control, false, {}}));
    EXPECT_EQ(repaired.right, fallbackRight);
    // An entry that is not a map has no flag to keep, so the whole default applies, switched on.
    EXPECT_EQ(SpaceShortcut::fromHotKeys({{"79", QString("none")}}).left, fallbackLeft);
}

} // namespace orbel::spaces::test
