/*
 * Checks how a key combination masks its modifiers, shows itself as text, and travels to and from
 * preferences and JSON. The preference tests share the simulated context's "windows" suite, so
 * what one call writes the next one reads or removes. Two different rules meet here: the
 * constructor drops modifier bits outside the four shortcut ones, while fromJson() keeps them and
 * leaves the masking to modifierFlags(). For stored values, an absent entry gives the fallback,
 * but an unusable one gives no shortcut at all.
 */
#include "OrbelCore/KeyCombo.h"
#include "KeyComboPrinting.h"
#include "OrbelCore/Orbel.h"
#include "tests/support/SimTest.h"

#include <QJsonDocument>

namespace orbel {
namespace {

using namespace platform::ModifierFlag;

// Two bits beyond the shortcut modifiers, mixed into inputs to show that they are dropped.
constexpr platform::ModifierFlags kNumericPad = 0x200000;
constexpr platform::ModifierFlags kFunction = 0x800000;

class KeyComboTest : public test::SimTest {
protected:
    // The same name goes to defaultsDomain() when a test looks at the raw stored values.
    std::shared_ptr<platform::PreferenceSuite> suite() { return context().defaults("windows"); }
};

TEST_F(KeyComboTest, KeepsOnlyTheFourShortcutModifiers) {
    const KeyCombo combo(45, control | option | capsLock | kNumericPad | kFunction);
    EXPECT_EQ(combo.modifiers, control | option);
    EXPECT_EQ(combo.modifierFlags(), control | option);
    EXPECT_EQ(combo, KeyCombo(45, control | option));
    EXPECT_NE(combo, KeyCombo(45, control));
    // Hashes of unequal values may collide in general; this pair pins down that the key code takes
    // part in the hash.
    EXPECT_NE(std::hash<KeyCombo>()(combo), std::hash<KeyCombo>()(KeyCombo(46, control | option)));
}

TEST_F(KeyComboTest, DisplayStringPutsTheModifiersInTheirFixedOrder) {
    struct Case {
        KeyCombo combo;
        QString expected;
    };
    // The flags are written in varying orders, but they are or-ed into one number, so the text
    // order has to come from displayString(). Code 102 has no name and falls back to "#102".
    const Case cases[] = {
        {{45, control | option}, "Ctrl+Alt+N"},
        {{0, command | shift | option | control}, "Super+Ctrl+Alt+Shift+A"},
        {{49, command}, "Super+Espaço"},
        {{96, 0}, "F5"},
        {{123, shift | command}, "Super+Shift+←"},
        {{102, option}, "Alt+#102"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(c.combo.displayString(), c.expected);
    }
}

TEST_F(KeyComboTest, LoadReadsWhatIsStored) {
    const KeyCombo fallback(45, control | option);
    struct Case {
        const char* name;
        QVariant stored; // invalid: nothing stored
        std::optional<KeyCombo> expected;
    };
    // Key codes must be checked against 0 to 65535 before they are narrowed: 65536 + 45 is 65581,
    // which cut to 16 bits would pass for 45, and -1 would pass for 65535.
    const Case cases[] = {
        {"absent", QVariant(), fallback},
        {"removed by the user", QString("none"), std::nullopt},
        {"a dictionary", QVariantMap{{"keyCode", 3}, {"modifiers", qint64(command | shift)}},
         KeyCombo(3, command | shift)},
        {"lock and keypad bits",
         QVariantMap{{"keyCode", 45}, {"modifiers", qint64(control | option | capsLock | kNumericPad)}},
         KeyCombo(45, control | option)},
        {"whole reals", QVariantMap{{"keyCode", 45.0}, {"modifiers", double(control)}},
         KeyCombo(45, control)},
        {"highest key code", QVariantMap{{"keyCode", 65535}, {"modifiers", 0}}, KeyCombo(65535, 0)},
        {"empty dictionary", QVariantMap{}, std::nullopt},
        {"key code alone", QVariantMap{{"keyCode", 45}}, std::nullopt},
        {"modifiers alone", QVariantMap{{"modifiers", qint64(control)}}, std::nullopt},
        {"text values", QVariantMap{{"keyCode", "45"}, {"modifiers", "0"}}, std::nullopt},
        {"a fraction", QVariantMap{{"keyCode", 45.5}, {"modifiers", 0}}, std::nullopt},
        {"a stray entry", QVariantMap{{"keyCode", 45}, {"modifiers", 0}, {"name", "x"}}, std::nullopt},
        {"key code past 65535", QVariantMap{{"keyCode", 65536 + 45}, {"modifiers", qint64(control)}},
         std::nullopt},
        {"negative key code", QVariantMap{{"keyCode", -1}, {"modifiers", qint64(control)}}, std::nullopt},
        {"negative modifiers", QVariantMap{{"keyCode", 45}, {"modifiers", -1}}, std::nullopt},
        {"a number", 45, std::nullopt},
        {"other text", QString("Ctrl+Alt+N"), std::nullopt},
        {"data", QByteArray("{}"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = suite();
        // The cases share one key, so an absent value needs an explicit removal, or the previous
        // case's value would be read.
        if (c.stored.isValid())
            s->set("hotKey", c.stored);
        else
            s->remove("hotKey");
        EXPECT_EQ(KeyCombo::load(*s, "hotKey", fallback), c.expected);
    }
    suite()->remove("hotKey");
    EXPECT_EQ(KeyCombo::load(*suite(), "hotKey", std::nullopt), std::nullopt);
}

TEST_F(KeyComboTest, SaveWritesTheDictionaryOrNoneAndLoadReadsItBack) {
    auto s = suite();
    KeyCombo::save(KeyCombo(40, command | option), *s, "hotKey.leftHalf");
    // Reads the simulated store directly, because a round trip through load() alone would not pin
    // down the stored format.
    const QVariantMap stored =
        sim.preferences->storedDomain(Orbel::defaultsDomain("windows")).value("hotKey.leftHalf").toMap();
    EXPECT_EQ(stored, (QVariantMap{{"keyCode", qint64(40)}, {"modifiers", qint64(command | option)}}));
    EXPECT_EQ(KeyCombo::load(*s, "hotKey.leftHalf", std::nullopt), KeyCombo(40, command | option));

    // Removing the shortcut is stored, so that the default does not come back.
    KeyCombo::save(std::nullopt, *s, "hotKey.leftHalf");
    EXPECT_EQ(sim.preferences->storedDomain(Orbel::defaultsDomain("windows")).value("hotKey.leftHalf"),
              QVariant(QString("none")));
    // A real default is offered here, and the stored "none" still wins over it.
    EXPECT_EQ(KeyCombo::load(*s, "hotKey.leftHalf", KeyCombo(40, command)), std::nullopt);
}

TEST_F(KeyComboTest, JsonKeepsBothValuesAsWritten) {
    const KeyCombo combo(45, control | option);
    const QJsonObject json = combo.toJson();
    EXPECT_EQ(QJsonDocument(json).toJson(QJsonDocument::Compact),
              QByteArray(R"({"keyCode":45,"modifiers":786432})"));
    EXPECT_EQ(KeyCombo::fromJson(json), combo);

    const auto unmasked =
        KeyCombo::fromJson(QJsonObject{{"keyCode", 45}, {"modifiers", qint64(control | capsLock)}});
    ASSERT_TRUE(unmasked);
    // The caps lock bit survives in the field, so code that needs the shortcut modifiers must go
    // through modifierFlags().
    EXPECT_EQ(unmasked->modifiers, control | capsLock);
    EXPECT_EQ(unmasked->modifierFlags(), control);

    EXPECT_EQ(KeyCombo::fromJson(QJsonObject{{"keyCode", 45}}), std::nullopt);
    EXPECT_EQ(KeyCombo::fromJson(QJsonObject{{"keyCode", 70000}, {"modifiers", 0}}), std::nullopt);
    EXPECT_EQ(KeyCombo::fromJson(QJsonObject{{"keyCode", "45"}, {"modifiers", 0}}), std::nullopt);
    EXPECT_EQ(KeyCombo::fromJson(QJsonObject{{"keyCode", 45}, {"modifiers", -2}}), std::nullopt);
}

} // namespace
} // namespace orbel
