/*
 * Checks the JSON form of BrowserState: that it can be written and read back without loss, what
 * the text looks like, and what becomes of a document with a damaged part. decodeState gives a
 * state only when the whole document reads, while readState keeps the parts that do and says
 * through a flag whether that was all of them. The tests on writing start from fullState, and
 * those on reading build their text with document, replacing one valid piece at a time.
 */
#include "BrowserKit/BrowserState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orbel::browser {
namespace {

// These ids are fixed so that tests can compare them with literal text. They are written in lower
// case here, while the encoded form is expected in upper case; kWork has digits only and looks the
// same in both.
const QUuid kChrome = QUuid::fromString(QStringLiteral("6f1c2a3b-4d5e-4f60-8a1b-2c3d4e5f6a7b"));
const QUuid kWork = QUuid::fromString(QStringLiteral("11111111-2222-4333-8444-555555555555"));
const QUuid kRule = QUuid::fromString(QStringLiteral("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee"));
const QUuid kLink = QUuid::fromString(QStringLiteral("0a0b0c0d-0e0f-4a1b-9c2d-3e4f5a6b7c8d"));

// The format reads milliseconds, and the Z at the end of the text makes the result UTC, so the
// tests do not depend on the local time zone.
QDateTime utc(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
}

// Each optional inside a target, rule or recent link occurs once filled and once empty, and both
// rule kinds and both enabled states are present. Two ids are random, so two calls give states
// that are not equal; keep one result when comparing.
BrowserState fullState() {
    BrowserState state;
    state.targets = {{kChrome, "/apps/google-chrome.desktop", std::nullopt, "Chrome"},
                     {kWork, "/apps/google-chrome.desktop", "Profile 1", "Chrome · Profile 1"}};
    state.rules = {{kRule, LinkRule::Kind::urlContains, "github.com", std::nullopt, kWork, true},
                   {QUuid::createUuid(), LinkRule::Kind::sourceApp, "org.gnome.Evolution.desktop",
                    "Evolution", kChrome, false}};
    state.behavior = NoRuleBehavior::always;
    state.alwaysTargetID = kChrome;
    state.optionAlwaysAsks = false;
    // The address has an escaped space, a query and a fragment, which would show any rewriting of
    // it. The dates have fractions of .250 and .500 seconds, so storing whole seconds would break
    // the round trip.
    state.recent = {{kLink, QUrl("https://example.com/a%20b?q=1#top"), kWork, utc("2026-03-01T10:20:30.250Z"),
                     "Evolution"},
                    {QUuid::createUuid(), QUrl("https://example.org/"), std::nullopt,
                     utc("2001-01-01T00:00:01.500Z"), std::nullopt}};
    return state;
}

TEST(BrowserStateTest, EveryValueSurvivesTheRoundTrip) {
    const BrowserState state = fullState();
    // decodeState gives an optional, and an empty one is unequal to any state, so a failed read
    // fails here too.
    EXPECT_EQ(decodeState(state.encoded()), state);
    EXPECT_EQ(decodeState(BrowserState().encoded()), BrowserState());
}

TEST(BrowserStateTest, TheDocumentIsCompactWithUpperCaseIdsReferenceDatesAndNoAbsentOptionals) {
    BrowserState state = fullState();
    // fullState sets this id, so it has to be cleared before its absence from the document can be
    // checked.
    state.alwaysTargetID.reset();
    const QByteArray bytes = state.encoded();
    // Indented JSON would have line breaks and a space after the colon. No value in the sample
    // contains either sequence, so a hit can only come from the layout.
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_FALSE(bytes.contains("\": "));

    const QJsonObject root = QJsonDocument::fromJson(bytes).object();
    EXPECT_FALSE(root.contains("alwaysTargetID"));
    EXPECT_EQ(root["behavior"].toString(), "always");
    // Comparing with a JSON false also proves that the key is there. Calling toBool() would give
    // false for a missing key as well.
    EXPECT_EQ(root["optionAlwaysAsks"], QJsonValue(false));

    const QJsonObject chrome = root["targets"].toArray()[0].toObject();
    // Upper case without braces has to be produced deliberately, as QUuid's own text is lower case
    // and, by default, in braces.
    EXPECT_EQ(chrome["id"].toString(), "6F1C2A3B-4D5E-4F60-8A1B-2C3D4E5F6A7B");
    EXPECT_FALSE(chrome.contains("profile"));
    EXPECT_EQ(root["targets"].toArray()[1].toObject()["profile"].toString(), "Profile 1");

    const QJsonObject rule = root["rules"].toArray()[0].toObject();
    EXPECT_EQ(rule["kind"].toString(), "urlContains");
    EXPECT_EQ(rule["targetID"].toString(), "11111111-2222-4333-8444-555555555555");
    EXPECT_FALSE(rule.contains("valueLabel"));

    const QJsonObject newest = root["recent"].toArray()[0].toObject();
    EXPECT_EQ(newest["url"].toString(), "https://example.com/a%20b?q=1#top");
    const QJsonObject oldest = root["recent"].toArray()[1].toObject();
    // Dates are seconds counted from the start of 2001 in UTC, so 2001-01-01T00:00:01.500Z becomes
    // 1.5.
    EXPECT_DOUBLE_EQ(oldest["date"].toDouble(), 1.5);
    EXPECT_FALSE(oldest.contains("targetID"));
    EXPECT_FALSE(oldest.contains("source"));
}

// The smallest readable document with one target, one rule and one recent link; each case
// replaces one piece of it.
QByteArray document(const char* target, const char* rule, const char* recent, const char* rest) {
    // One arg call with four values fills the places in a single pass, so a percent sign inside a
    // value is not taken for another place. Nothing separates the last place from the array before
    // it, so rest must bring its own leading comma.
    return QStringLiteral(R"({"targets":[%1],"rules":[%2],"recent":[%3]%4})")
        .arg(QLatin1String(target), QLatin1String(rule), QLatin1String(recent), QLatin1String(rest))
        .toUtf8();
}

// This is the id of kChrome in upper case; the rule below points to it as its target.
constexpr auto kTarget = R"({"id":"6F1C2A3B-4D5E-4F60-8A1B-2C3D4E5F6A7B","appPath":"/a","label":"A"})";
constexpr auto kRuleObject =
    R"({"id":"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE","kind":"sourceApp","value":"x","targetID":"6F1C2A3B-4D5E-4F60-8A1B-2C3D4E5F6A7B","enabled":true})";
constexpr auto kRecent =
    R"({"id":"0A0B0C0D-0E0F-4A1B-9C2D-3E4F5A6B7C8D","url":"https://a.example/","date":12.5})";
// The always-target is left out, so the unchanged document already shows that its absence is
// accepted.
constexpr auto kRest = R"(,"behavior":"askAll","optionAlwaysAsks":true)";

struct DocumentCase {
    const char* name;
    QByteArray bytes;
    bool readable;
};

// Reading is lenient about form but strict about content. A null optional counts as absent,
// unknown keys are ignored and ids may be in lower case. A missing required key, an unknown enum
// name or a value of the wrong JSON type makes the whole document unreadable; "yes" is not taken
// for true, nor 1 for a profile name. Ids in braces are refused although QUuid itself would parse
// them.
TEST(BrowserStateTest, ReadingIsAllOrNothing) {
    const DocumentCase cases[] = {
        {"complete, always-target left out", document(kTarget, kRuleObject, kRecent, kRest), true},
        {"optionals null",
         document(
             R"({"id":"6F1C2A3B-4D5E-4F60-8A1B-2C3D4E5F6A7B","appPath":"/a","label":"A","profile":null})",
             kRuleObject, kRecent, R"(,"behavior":"askAll","optionAlwaysAsks":true,"alwaysTargetID":null)"),
         true},
        {"lower-case id",
         document(R"({"id":"6f1c2a3b-4d5e-4f60-8a1b-2c3d4e5f6a7b","appPath":"/a","label":"A"})", kRuleObject,
                  kRecent, kRest),
         true},
        {"unknown key",
         document(kTarget, kRuleObject, kRecent, R"(,"behavior":"askAll","optionAlwaysAsks":true,"x":1)"),
         true},
        {"no optionAlwaysAsks", document(kTarget, kRuleObject, kRecent, R"(,"behavior":"askAll")"), false},
        {"unknown behaviour",
         document(kTarget, kRuleObject, kRecent, R"(,"behavior":"sometimes","optionAlwaysAsks":true)"),
         false},
        {"no rules", R"({"targets":[],"recent":[],"behavior":"askAll","optionAlwaysAsks":true})", false},
        {"unknown rule kind",
         document(
             kTarget,
             R"({"id":"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE","kind":"regex","value":"x","targetID":"6F1C2A3B-4D5E-4F60-8A1B-2C3D4E5F6A7B","enabled":true})",
             kRecent, kRest),
         false},
        {"enabled as text",
         document(
             kTarget,
             R"({"id":"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE","kind":"sourceApp","value":"x","targetID":"6F1C2A3B-4D5E-4F60-8A1B-2C3D4E5F6A7B","enabled":"yes"})",
             kRecent, kRest),
         false},
        {"id that does not parse",
         document(R"({"id":"not-a-uuid","appPath":"/a","label":"A"})", kRuleObject, kRecent, kRest), false},
        {"id in braces",
         document(R"({"id":"{6F1C2A3B-4D5E-4F60-8A1B-2C3D4E5F6A7B}","appPath":"/a","label":"A"})",
                  kRuleObject, kRecent, kRest),
         false},
        {"profile as number",
         document(R"({"id":"6F1C2A3B-4D5E-4F60-8A1B-2C3D4E5F6A7B","appPath":"/a","label":"A","profile":1})",
                  kRuleObject, kRecent, kRest),
         false},
        {"url that is no link",
         document(kTarget, kRuleObject,
                  R"({"id":"0A0B0C0D-0E0F-4A1B-9C2D-3E4F5A6B7C8D","url":"not a link","date":1})", kRest),
         false},
        {"empty url",
         document(kTarget, kRuleObject, R"({"id":"0A0B0C0D-0E0F-4A1B-9C2D-3E4F5A6B7C8D","url":"","date":1})",
                  kRest),
         false},
        {"date as text",
         document(kTarget, kRuleObject,
                  R"({"id":"0A0B0C0D-0E0F-4A1B-9C2D-3E4F5A6B7C8D","url":"https://a.example/","date":"2001"})",
                  kRest),
         false},
        {"empty data", QByteArray(), false},
        {"not JSON", "{targets", false},
        {"top level array", "[]", false},
    };
    // Only whether a state comes back is checked here; its contents are the matter of the
    // round-trip test.
    for (const DocumentCase& c : cases)
        EXPECT_EQ(decodeState(c.bytes).has_value(), c.readable) << c.name;
}

TEST(BrowserStateTest, AnUnreadableDocumentStillGivesEverythingThatReads) {
    // Two things do not read: the first recent link, whose url is no link, and optionAlwaysAsks,
    // which is a number. The two string pieces join into one list of two links, with the comma at
    // the end of the first.
    const QByteArray bytes = document(
        kTarget, kRuleObject,
        R"({"id":"0A0B0C0D-0E0F-4A1B-9C2D-3E4F5A6B7C8D","url":"not a link","date":1},)"
        R"({"id":"0A0B0C0D-0E0F-4A1B-9C2D-3E4F5A6B7C8E","url":"https://kept.example/","date":2})",
        R"(,"behavior":"always","alwaysTargetID":"6F1C2A3B-4D5E-4F60-8A1B-2C3D4E5F6A7B","optionAlwaysAsks":7)");
    const StateReading reading = readState(bytes);
    EXPECT_FALSE(reading.complete);
    ASSERT_EQ(reading.state.targets.size(), 1u);
    // Ids are compared as values, so the upper-case text equals the constant written in lower
    // case.
    EXPECT_EQ(reading.state.targets[0].id, kChrome);
    EXPECT_EQ(reading.state.rules.size(), 1u);
    // The bad entry is dropped by itself and the good one moves up to index 0, so one damaged link
    // does not cost the rest of the list.
    ASSERT_EQ(reading.state.recent.size(), 1u);
    EXPECT_EQ(reading.state.recent[0].url, QUrl("https://kept.example/"));
    EXPECT_EQ(reading.state.behavior, NoRuleBehavior::always);
    EXPECT_EQ(reading.state.alwaysTargetID, kChrome);
    // The value that did not read takes its initial value.
    EXPECT_TRUE(reading.state.optionAlwaysAsks);
}

} // namespace
} // namespace orbel::browser
