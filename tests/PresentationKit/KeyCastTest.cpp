/*
 * Follows a pressed key from event to picture: KeyText::describe turns a KeyEvent into a label
 * with a typing flag, KeyCastModel joins, caps and expires such labels, and KeyCastView fits what
 * the model holds into a strip. The model and view tests push ready labels, so they do not depend
 * on describe. Time moves through the simulated scheduler, so the merge and hide limits are pinned
 * by the sums of the advances between pushes.
 */
#include "PresentationKit/KeyCastModel.h"
#include "PresentationKit/KeyCastView.h"
#include "PresentationKit/KeyText.h"

#include "Platform/KeyCodes.h"
#include "tests/support/SimTest.h"

namespace orbel::presentation::test {

using platform::KeyEvent;
using namespace platform::ModifierFlag;
namespace Key = platform::KeyCode;

struct DescribeCase {
    const char* name;
    KeyEvent key;
    // Empty when the event shows nothing at all, as for a lone modifier. The flag inside ShownKey
    // is true for typed text and false for shortcuts and named keys.
    std::optional<ShownKey> shown;
};

class KeyTextTest : public orbel::test::SimTest {};

TEST_F(KeyTextTest, DescribesShortcutsNamedKeysAndTyping) {
    const std::vector<DescribeCase> cases{
        {"Super+Shift+4", {Key::digit4, shift | command, "$"}, ShownKey{"Super+Shift+4", false}},
        {"all four modifiers",
         {Key::k, control | option | shift | command, ""},
         ShownKey{"Super+Ctrl+Alt+Shift+K", false}},
        {"Super+Space", {Key::space, command, " "}, ShownKey{"Super+Espaço", false}},
        {"Super+F13", {Key::functionKeys[12], command, ""}, ShownKey{"Super+F13", false}},
        {"Space alone types", {Key::space, 0, " "}, ShownKey{"␣", true}},
        {"Space after a dead key types the accent", {Key::space, 0, "'"}, ShownKey{"'", true}},
        {"Shift+a types A", {Key::a, shift, "A"}, ShownKey{"A", true}},
        {"Shift+Tab is named", {Key::tab, shift, ""}, ShownKey{"Shift+Tab", false}},
        {"F5 alone", {Key::functionKeys[4], 0, ""}, ShownKey{"F5", false}},
        {"Return alone", {Key::returnKey, 0, "\r"}, ShownKey{"Return", false}},
        {"caps lock adds nothing", {Key::c, capsLock, "C"}, ShownKey{"C", true}},
        {"a key bound for a moment types", {Key::unplaced, 0, "á"}, ShownKey{"á", true}},
        {"a key bound for a moment in a shortcut", {Key::unplaced, option, "ç"}, ShownKey{"Alt+Ç", false}},
        {"a modifier alone", {56, shift, ""}, std::nullopt},
        {"a dead key", {Key::e, 0, ""}, std::nullopt},
    };
    // A shortcut's label comes from the key, not from the character it produced: Super+Shift+4
    // arrives with "$" yet shows 4. A key without a fixed place falls back on its character, in
    // capitals: Alt with "ç" gives Alt+Ç. Plain typing shows the character, which is how Space
    // after a dead key becomes an apostrophe.
    for (const DescribeCase& c : cases)
        EXPECT_EQ(KeyText::describe(c.key), c.shown) << c.name;
}

class KeyCastModelTest : public orbel::test::SimTest {
protected:
    void typeQuickly(KeyCastModel& model, int count) {
        for (int i = 0; i < count; ++i) {
            model.push("x", true);
            sim.scheduler->advance(platform::Duration(0.1));
        }
    }
    static QStringList texts(const KeyCastModel& model) {
        QStringList result;
        for (const auto& item : model.items())
            result << item.text;
        return result;
    }
};

TEST_F(KeyCastModelTest, MergesQuickTypingUntilAPauseOrAShortcut) {
    KeyCastModel model;
    for (const char* letter : {"h", "e", "l", "l", "o"}) {
        model.push(letter, true);
        // The limit for joining lies above 1.1 seconds and no higher than 1.2: these gaps merge,
        // while the 0.1 added below, on top of the 1.1 that already followed "o", splits off "a".
        sim.scheduler->advance(platform::Duration(1.1));
    }
    EXPECT_EQ(texts(model), QStringList{"hello"});
    const auto id = model.items().front().id;

    sim.scheduler->advance(platform::Duration(0.1));
    model.push("a", true);
    EXPECT_EQ(texts(model), (QStringList{"hello", "a"}));
    EXPECT_EQ(model.items().front().id, id);

    // No time passes here, so it is the shortcut alone that keeps "b" from joining "a".
    model.push("Ctrl+C", false);
    model.push("b", true);
    EXPECT_EQ(texts(model), (QStringList{"hello", "a", "Ctrl+C", "b"}));
}

TEST_F(KeyCastModelTest, SplitsLongTypingAtFortyCharactersAndKeepsFiveItems) {
    KeyCastModel model;
    // 45 characters take 4.5 simulated seconds, longer than an idle chip lasts, so typing must
    // keep renewing the hiding time.
    typeQuickly(model, 45);
    ASSERT_EQ(model.items().size(), 2u);
    EXPECT_EQ(model.items()[0].text.size(), 40);
    EXPECT_EQ(model.items()[1].text.size(), 5);

    // Two typing entries plus four keys make six, one over the limit, so the oldest, the full one
    // of 40, goes.
    for (const char* key : {"F1", "F2", "F3", "F4"})
        model.push(key, false);
    EXPECT_EQ(texts(model), (QStringList{"xxxxx", "F1", "F2", "F3", "F4"}));
}

TEST_F(KeyCastModelTest, HidesAfterTwoSecondsAndEmptiesUnlessAKeyComesBack) {
    KeyCastModel model;
    model.push("Ctrl+C", false);
    EXPECT_TRUE(model.isVisible());
    sim.scheduler->advance(platform::Duration(1.9));
    EXPECT_TRUE(model.isVisible());
    sim.scheduler->advance(platform::Duration(0.2));
    EXPECT_FALSE(model.isVisible());
    EXPECT_EQ(model.items().size(), 1u);

    // A key while fading brings the chip back with the old entry.
    sim.scheduler->advance(platform::Duration(0.2));
    model.push("Ctrl+V", false);
    // Now 2.8 seconds after the first key. The emptying that follows hiding would have run by now
    // had the second push not called it off.
    sim.scheduler->advance(platform::Duration(0.5));
    EXPECT_TRUE(model.isVisible());
    EXPECT_EQ(texts(model), (QStringList{"Ctrl+C", "Ctrl+V"}));

    // Counted from the second key: 0.5 + 1.6 = 2.1 seconds hides the chip, and 0.45 more, 2.55 in
    // all, empties the model.
    sim.scheduler->advance(platform::Duration(1.6));
    EXPECT_FALSE(model.isVisible());
    sim.scheduler->advance(platform::Duration(0.45));
    EXPECT_TRUE(model.items().empty());
}

TEST_F(KeyCastModelTest, TheChipStaysOnTheScreenWithTheNewestKeysWhole) {
    KeyCastModel model;
    // 160 characters typed quickly: four merged entries of 40, then a shortcut.
    const QString typed = QString("abcdefghij").repeated(16);
    for (QChar c : typed) {
        model.push(QString(c), true);
        sim.scheduler->advance(platform::Duration(0.05));
    }
    model.push("Ctrl+S", false);
    ASSERT_EQ(model.items().size(), 5u);
    KeyCastView view(model);
    struct Case {
        int panelWidth;
        // The newest entry's text as it must end the chip.
        QString newestEnd;
    };
    // At 160 there may be no room even for the whole of Ctrl+S, so just its last letter is
    // required; the ellipsis may then sit in that same entry.
    for (const Case& c : {Case{1920, "Ctrl+S"}, Case{1024, "Ctrl+S"}, Case{160, "S"}}) {
        view.resize(c.panelWidth, KeyCastView::kStripHeight);
        const QRect chip = view.chipRect();
        EXPECT_GE(chip.left(), KeyCastView::kSideMargin) << c.panelWidth;
        EXPECT_LE(chip.right(), c.panelWidth - KeyCastView::kSideMargin) << c.panelWidth;
        const QStringList shown = view.shownTexts();
        ASSERT_FALSE(shown.isEmpty()) << c.panelWidth;
        EXPECT_TRUE(shown.back().endsWith(c.newestEnd)) << c.panelWidth;
        // What gave way is the start of the oldest text shown.
        EXPECT_TRUE(shown.front().startsWith(QChar(0x2026))) << c.panelWidth;
        for (int i = 1; i < shown.size(); ++i)
            EXPECT_FALSE(shown[i].contains(QChar(0x2026))) << c.panelWidth;
    }
    view.resize(1920, KeyCastView::kStripHeight);
    EXPECT_EQ(view.shownTexts().back(), "Ctrl+S");
    // Index 3 is the last of the four merged entries; at full width the shortcut's neighbour must
    // stay uncut, all 40 characters.
    EXPECT_EQ(view.shownTexts()[view.shownTexts().size() - 2], model.items()[3].text);
}

} // namespace orbel::presentation::test
