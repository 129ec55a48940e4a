/*
 * Pins down how a shortcut is written to JSON, read back and shown to the user. Shortcuts go
 * through toJson and fromJson singly and through encodeShortcuts and decodeShortcuts as a map, and
 * both directions report failure with an empty optional. The later tests turn key codes into text
 * with KeyboardLayout, whose answers depend on the simulated layout, and map hot key ids to
 * actions. The expected texts are Portuguese, and key codes such as 21 for the digit 4 recur
 * throughout.
 */
#include "VistrelKit/Settings/Shortcut.h"
#include "Platform/ModifierFlags.h"
#include "VistrelKit/Settings/KeyboardLayout.h"
#include "tests/support/SimTest.h"

#include <QJsonDocument>

namespace orbel::vistrel {
namespace {

using namespace platform::ModifierFlag;
using Key = Shortcut::Key;
using Mouse = Shortcut::Mouse;

class ShortcutTest : public test::SimTest {};

// Text that does not parse gives an empty object here, not an error. A typo in a literal would
// therefore make a case expecting nullopt pass for the wrong reason.
QJsonObject parsed(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

TEST_F(ShortcutTest, ShortcutsSurviveTheirJsonFormKeepingEveryModifierBit) {
    // Codes 0 and 65535 are the ends of the 16-bit key range, and button -1 shows that mouse
    // numbers keep their sign.
    const Shortcut cases[] = {
        {Key{21}, control | shift},
        {Key{0}, 0},
        {Key{65535}, command},
        {Mouse{3}, option},
        {Mouse{-1}, 0},
        {Key{96}, capsLock | shift | 0x800000}, // bits outside the four are stored as they are
    };
    for (const auto& shortcut : cases) {
        SCOPED_TRACE(shortcut.displayString().toStdString());
        const auto json = shortcut.toJson();
        ASSERT_TRUE(json);
        EXPECT_EQ(Shortcut::fromJson(*json), shortcut);
    }
}

TEST_F(ShortcutTest, TheStoredFormHasExactlyItsOwnKeys) {
    const auto& area = Shortcut::appDefaults().at(CaptureAction::area);
    // Modifiers are stored as one sum: control 262144 plus shift 131072 gives 393216.
    EXPECT_EQ(area.toJson(), parsed(R"({"input": {"key": {"_0": 21}}, "modifiers": 393216})"));
    EXPECT_EQ((Shortcut{Mouse{4}, option}).toJson(),
              parsed(R"({"input": {"mouse": {"_0": 4}}, "modifiers": 524288})"));
}

// Strict about what is needed, lenient about what is extra: unknown members are ignored beside the
// input and inside it, while a missing, mistyped or out-of-range value rejects the whole shortcut.
// Naming both a key and a mouse button is rejected too, since neither could be preferred.
TEST_F(ShortcutTest, DecodingIsStrict) {
    struct Case {
        const char* json;
        std::optional<Shortcut> expected;
    };
    // Key codes must be whole numbers from 0 to 65535, so 65536, -1 and 2.5 fail. Modifiers are
    // accepted up to 2^53 = 9007199254740992. The next case, 2^53 + 2, fails although a double can
    // hold it, so the limit is one of size.
    const Case cases[] = {
        {R"({"input": {"key": {"_0": 21}}, "modifiers": 393216, "extra": 1})",
         Shortcut{Key{21}, control | shift}},
        {R"({"input": {"mouse": {"_0": 2, "x": 0}}, "modifiers": 0})", Shortcut{Mouse{2}, 0}},
        {R"({"input": {"key": {"_0": 21}}})", std::nullopt},
        {R"({"modifiers": 0})", std::nullopt},
        {R"({"input": {}, "modifiers": 0})", std::nullopt},
        {R"({"input": {"key": {"_0": 21}, "mouse": {"_0": 3}}, "modifiers": 0})", std::nullopt},
        {R"({"input": {"key": {}}, "modifiers": 0})", std::nullopt},
        {R"({"input": {"key": 21}, "modifiers": 0})", std::nullopt},
        {R"({"input": "key", "modifiers": 0})", std::nullopt},
        {R"({"input": {"key": {"_0": 65536}}, "modifiers": 0})", std::nullopt},
        {R"({"input": {"key": {"_0": -1}}, "modifiers": 0})", std::nullopt},
        {R"({"input": {"key": {"_0": "21"}}, "modifiers": 0})", std::nullopt},
        {R"({"input": {"key": {"_0": 2.5}}, "modifiers": 0})", std::nullopt},
        {R"({"input": {"key": {"_0": 21}}, "modifiers": -1})", std::nullopt},
        {R"({"input": {"key": {"_0": 21}}, "modifiers": "393216"})", std::nullopt},
        // Only what can be written back is read: a map holding more could never be saved again.
        {R"({"input": {"key": {"_0": 21}}, "modifiers": 9007199254740992})",
         Shortcut{Key{21}, std::uint64_t(1) << 53}},
        {R"({"input": {"key": {"_0": 21}}, "modifiers": 9007199254740994})", std::nullopt},
        {R"({"input": {"key": {"_0": 21}}, "modifiers": 1152921504606846976})", std::nullopt},
        {R"({"input": {"mouse": {"_0": 1152921504606846976}}, "modifiers": 0})", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(Shortcut::fromJson(parsed(c.json)), c.expected);
    }
}

TEST_F(ShortcutTest, NumbersThatJsonCannotHoldExactlyAreNotEncoded) {
    EXPECT_FALSE((Shortcut{Key{21}, std::uint64_t(1) << 60}).toJson());
    EXPECT_FALSE((Shortcut{Mouse{qint64(1) << 60}, 0}).toJson());
    // One entry that cannot be encoded fails the whole map, so the area shortcut is not saved
    // without its neighbour.
    EXPECT_FALSE(encodeShortcuts(
        {{CaptureAction::area, {Key{21}, 0}}, {CaptureAction::text, {Key{19}, std::uint64_t(1) << 60}}}));
}

TEST_F(ShortcutTest, AMapRoundTripsAndOneBadEntryMakesItUnreadable) {
    const ShortcutMap map{{CaptureAction::screen, {Key{20}, command}},
                          {CaptureAction::toggleVaral, {Mouse{3}, 0}}};
    const auto bytes = encodeShortcuts(map);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(decodeShortcuts(*bytes), map);
    EXPECT_FALSE(bytes->contains(' ')); // compact

    // A valid entry is put in front of the one under test, so a nullopt result can be blamed on
    // the second entry alone.
    const char* good = R"("area": {"input": {"key": {"_0": 21}}, "modifiers": 0})";
    struct Case {
        QByteArray json;
        std::optional<ShortcutMap> expected;
    };
    // An unknown action such as "panorama" is dropped, but its shortcut must still decode: with a
    // mouse input the map survives without it, and without an input the whole map is refused.
    const Case cases[] = {
        {"{}", ShortcutMap{}},
        {QByteArray("{") + good + R"(, "panorama": {"input": {"mouse": {"_0": 5}}, "modifiers": 0}})",
         ShortcutMap{{CaptureAction::area, {Key{21}, 0}}}},
        {QByteArray("{") + good + R"(, "record": {"input": {}, "modifiers": 0}})", std::nullopt},
        {QByteArray("{") + good + R"(, "panorama": {"modifiers": 0}})", std::nullopt},
        {QByteArray("{") + good + R"(, "screen": 3})", std::nullopt},
        {"[]", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json.toStdString());
        EXPECT_EQ(decodeShortcuts(c.json), c.expected);
    }
}

TEST_F(ShortcutTest, TheBuiltInShortcutsAreControlShiftDigitsForAllButTheVaral) {
    const std::map<CaptureAction, QString> expected{
        {CaptureAction::area, "Ctrl+Shift+4"},   {CaptureAction::screen, "Ctrl+Shift+3"},
        {CaptureAction::window, "Ctrl+Shift+5"}, {CaptureAction::element, "Ctrl+Shift+6"},
        {CaptureAction::text, "Ctrl+Shift+2"},   {CaptureAction::record, "Ctrl+Shift+7"},
    };
    // Comparing complete maps also catches a default that should not exist: toggleVaral has none.
    std::map<CaptureAction, QString> shown;
    for (const auto& [action, shortcut] : Shortcut::appDefaults())
        shown[action] = shortcut.displayString();
    EXPECT_EQ(shown, expected);
}

TEST_F(ShortcutTest, DisplayStrings) {
    struct Case {
        Shortcut shortcut;
        QString text;
    };
    // Modifiers appear as Super, Ctrl, Alt, Shift whatever order they were combined in, and caps
    // lock is left out. Mouse buttons are stored from 0 but shown from 1, so Mouse{3} reads "Botão
    // 4", while button 2 has a name of its own. A key that types nothing falls back to its code,
    // as in "#52".
    const Case cases[] = {
        {{Key{21}, control | shift}, "Ctrl+Shift+4"},
        {{Key{0}, command | shift | option | control | capsLock}, "Super+Ctrl+Alt+Shift+A"},
        {{Key{49}, 0}, "Espaço"},
        {{Key{122}, 0}, "F1"},
        {{Key{90}, option}, "Alt+F20"},
        {{Key{114}, 0}, "Ins"},
        {{Key{52}, command}, "Super+#52"},
        {{Mouse{2}, 0}, "Botão do meio"},
        {{Mouse{3}, option}, "Alt+Botão 4 do mouse"},
        {{Mouse{0}, command | control}, "Super+Ctrl+Botão 1 do mouse"},
        {{Mouse{9}, capsLock}, "Botão 10 do mouse"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(c.shortcut.displayString(), c.text);
    }
}

TEST_F(ShortcutTest, KeysFollowTheCurrentLayout) {
    sim.keyboardLayout->setLayout(platform::sim::SimKeyboardLayout::abnt2());
    // The same key is shown in upper case but given to menus in lower case.
    EXPECT_EQ((Shortcut{Key{41}, command}).displayString(), "Super+Ç");
    EXPECT_EQ(KeyboardLayout::menuKeyEquivalent(41), "ç");
}

TEST_F(ShortcutTest, MenuKeyEquivalents) {
    // Function keys use consecutive private code points: F1 is 0xF704, so F20 is 0xF704 + 19 =
    // 0xF717.
    EXPECT_EQ(KeyboardLayout::menuKeyEquivalent(96), QString(QChar(0xF708)));  // F5
    EXPECT_EQ(KeyboardLayout::menuKeyEquivalent(122), QString(QChar(0xF704))); // F1
    EXPECT_EQ(KeyboardLayout::menuKeyEquivalent(90), QString(QChar(0xF717)));  // F20
    EXPECT_EQ(KeyboardLayout::menuKeyEquivalent(0), "a");
    EXPECT_EQ(KeyboardLayout::menuKeyEquivalent(21), "4");
    EXPECT_EQ(KeyboardLayout::menuKeyEquivalent(52), std::nullopt); // types nothing
}

TEST_F(ShortcutTest, OnlyFunctionKeysHelpAndPrintStandAlone) {
    const auto& keys = KeyboardLayout::standaloneKeyCodes();
    // Twenty function keys plus Help and Print make 22. The size check catches additions that the
    // samples below would miss.
    EXPECT_EQ(keys.size(), 22u);
    for (std::uint16_t key : {122, 120, 90, 64, 114, 108})
        EXPECT_TRUE(keys.contains(key)) << key;
    for (std::uint16_t key : {76, 36, 49, 0, 53})
        EXPECT_FALSE(keys.contains(key)) << key;
}

// The Help key's place is Insert on a PC keyboard, and is named so.
TEST_F(ShortcutTest, InsertIsNamedAndTheKeypadEnterIsNot) {
    EXPECT_EQ(KeyboardLayout::specialKeyNames().size(), 36u);
    EXPECT_EQ(KeyboardLayout::displayName(114), "Ins");
    EXPECT_EQ(KeyboardLayout::displayName(108), "Print");
    EXPECT_FALSE(KeyboardLayout::specialKeyNames().contains(76));
}

TEST_F(ShortcutTest, HotKeyIdsNameTheActionsInOrder) {
    // Ids start at 1, which leaves 0 free to mean no action. The ids 8 and 0xFFFFFFFF check that
    // numbers past the last action give nullopt instead of an invalid enum value.
    const std::pair<std::uint32_t, std::optional<CaptureAction>> cases[] = {
        {0, std::nullopt},          {1, CaptureAction::area}, {6, CaptureAction::toggleVaral},
        {7, CaptureAction::record}, {8, std::nullopt},        {0xFFFFFFFF, std::nullopt},
    };
    for (const auto& [id, action] : cases)
        EXPECT_EQ(captureActionFromHotKeyID(id), action) << id;
}

} // namespace
} // namespace orbel::vistrel
