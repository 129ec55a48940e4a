/*
 * Fixes how a preference suite converts, defaults, stores and shares its values, using the
 * simulated preferences. The tests set values through a suite and read them back through the typed
 * getters, while sim.preferences shows what reached the store. Registered defaults lie beneath the
 * stored values and stay out of that store. Preloads and refusals are arranged on the simulation
 * before the suite concerned is asked for.
 */
#include "Platform/Services.h"
#include "tests/support/SimTest.h"

#include <QDateTime>
#include <QPointF>
#include <QTimeZone>

namespace orbel::platform {
namespace {

class PreferenceSuiteTest : public test::SimTest {
protected:
    // The tests also pass this name to writeCount() and storedDomain(), so it has to change in all
    // of them together.
    std::shared_ptr<PreferenceSuite> suite() { return sim.preferences->suite("test.domain"); }
};

struct ReadCase {
    const char* label;
    QVariant stored;
    bool asBool;
    qint64 asInteger;
    double asReal;
    // No value marks the kinds without a text form, data and arrays, as distinct from an empty
    // string.
    std::optional<QString> asString;
    // True only for what was stored as a boolean: 42 and "YES" both read as true but are not
    // booleans.
    bool isBool;
};

TEST_F(PreferenceSuiteTest, TypedReadsFollowThePlatformConversions) {
    // Strings are read as numbers from the front, so "  5px" gives 5, and fractions are cut, so
    // 2.75 gives 2. Data is not parsed: the bytes "12" give 0 where the string "12" gives 12.
    const ReadCase cases[] = {
        {"bool true", QVariant(true), true, 1, 1.0, QString("1"), true},
        {"bool false", QVariant(false), false, 0, 0.0, QString("0"), true},
        {"integer", QVariant::fromValue<qint64>(42), true, 42, 42.0, QString("42"), false},
        {"zero", QVariant::fromValue<qint64>(0), false, 0, 0.0, QString("0"), false},
        {"negative", QVariant::fromValue<qint64>(-7), true, -7, -7.0, QString("-7"), false},
        {"real", QVariant(2.75), true, 2, 2.75, QString("2.75"), false},
        {"numeric string", QVariant(QString("12")), true, 12, 12.0, QString("12"), false},
        {"decimal string", QVariant(QString("3.7")), true, 3, 3.7, QString("3.7"), false},
        {"padded string", QVariant(QString("  5px")), true, 5, 5.0, QString("  5px"), false},
        {"YES string", QVariant(QString("YES")), true, 0, 0.0, QString("YES"), false},
        {"true string", QVariant(QString("true")), true, 0, 0.0, QString("true"), false},
        {"NO string", QVariant(QString("NO")), false, 0, 0.0, QString("NO"), false},
        {"word", QVariant(QString("abc")), false, 0, 0.0, QString("abc"), false},
        {"data", QVariant(QByteArray("12")), false, 0, 0.0, std::nullopt, false},
        {"array", QVariant(QVariantList{1, 2}), false, 0, 0.0, std::nullopt, false},
    };
    auto s = suite();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // One key serves all cases, so each value must fully replace one of another kind.
        s->set("k", c.stored);
        EXPECT_EQ(s->boolValue("k"), c.asBool);
        EXPECT_EQ(s->integer("k"), c.asInteger);
        EXPECT_DOUBLE_EQ(s->real("k"), c.asReal);
        EXPECT_EQ(s->string("k"), c.asString);
        EXPECT_EQ(s->isBool("k"), c.isBool);
    }
}

TEST_F(PreferenceSuiteTest, MissingKeysReadAsEmptyDefaults) {
    auto s = suite();
    EXPECT_FALSE(s->boolValue("absent"));
    EXPECT_EQ(s->integer("absent"), 0);
    EXPECT_EQ(s->string("absent"), std::nullopt);
    EXPECT_EQ(s->data("absent"), std::nullopt);
    EXPECT_FALSE(s->object("absent").isValid());
}

TEST_F(PreferenceSuiteTest, DataStaysDistinctFromString) {
    auto s = suite();
    s->set("blob", QByteArray("{\"a\":1}"));
    EXPECT_EQ(s->data("blob"), QByteArray("{\"a\":1}"));
    EXPECT_EQ(s->string("blob"), std::nullopt);
    s->set("text", QString("{\"a\":1}"));
    EXPECT_EQ(s->data("text"), std::nullopt);
}

TEST_F(PreferenceSuiteTest, RegisteredDefaultsApplyUntilAValueIsStoredAndAreNeverWritten) {
    auto s = suite();
    s->registerDefaults({{"interval", 5}, {"enabled", true}});
    EXPECT_EQ(s->integer("interval"), 5);
    EXPECT_TRUE(s->isBool("enabled"));
    // Only the store counts here; a default answers reads without being a stored value.
    EXPECT_FALSE(s->hasStoredValue("interval"));
    EXPECT_EQ(sim.preferences->writeCount("test.domain"), 0);

    s->set("interval", 9);
    EXPECT_EQ(s->integer("interval"), 9);
    // Removing the 9 uncovers the default 5, which is not written in its place.
    s->remove("interval");
    EXPECT_EQ(s->integer("interval"), 5);
    EXPECT_FALSE(sim.preferences->storedDomain("test.domain").contains("interval"));
}

TEST_F(PreferenceSuiteTest, EveryAssignmentIsWrittenThrough) {
    auto s = suite();
    s->set("a", 1);
    // Setting an equal value still counts as a write, hence 2 below.
    s->set("a", 1);
    EXPECT_EQ(sim.preferences->writeCount("test.domain"), 2);
    EXPECT_EQ(sim.preferences->storedDomain("test.domain").value("a").toLongLong(), 1);
}

TEST_F(PreferenceSuiteTest, SuitesAreSharedAndMalformedPreloadsReadSafely) {
    // Neither value fits the type it is read as: an unknown word reads as false, and a list as the
    // number 0.
    sim.preferences->preload("odd", {{"flag", QString("maybe")}, {"count", QVariantList{3}}});
    auto first = sim.preferences->suite("odd");
    // The same object comes back for the same name, so all its users see one state.
    EXPECT_EQ(first, sim.preferences->suite("odd"));
    EXPECT_FALSE(first->boolValue("flag"));
    EXPECT_EQ(first->integer("count"), 0);
    EXPECT_FALSE(first->isBool("flag"));
}

TEST_F(PreferenceSuiteTest, ARefusedSuiteIsNullButTheStandardSuiteAlwaysOpens) {
    sim.preferences->refuseSuite("blocked");
    EXPECT_EQ(sim.preferences->suite("blocked"), nullptr);
    // Refusing the standard suite by name has no effect on standard(), which must still keep
    // values.
    sim.preferences->refuseSuite(sim.preferences->standardSuiteName());
    auto standard = sim.preferences->standard();
    ASSERT_NE(standard, nullptr);
    standard->set("hasLaunched", true);
    EXPECT_TRUE(standard->boolValue("hasLaunched"));
}

TEST_F(PreferenceSuiteTest, NormalisationKeepsKindsAndRejectsForeignOnes) {
    // Integers widen to 64 bits, floats to double, and string lists become plain lists.
    EXPECT_EQ(PreferenceSuite::normalized(QVariant(int(3))).typeId(), QMetaType::LongLong);
    EXPECT_EQ(PreferenceSuite::normalized(QVariant(float(1.5f))).typeId(), QMetaType::Double);
    EXPECT_EQ(PreferenceSuite::normalized(QStringList{"a"}).typeId(), QMetaType::QVariantList);
    EXPECT_FALSE(PreferenceSuite::normalized(QVariant(QPointF(1, 2))).isValid());
    // One foreign element rejects the whole list; it is not dropped from it.
    EXPECT_FALSE(PreferenceSuite::normalized(QVariantList{QVariant(QPointF())}).isValid());
}

} // namespace
} // namespace orbel::platform
