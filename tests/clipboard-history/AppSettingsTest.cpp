/*
 * Checks how typed settings are read from the simulated "ambrix" preference suite and what is
 * written back to it. The tests put raw values into the suite first and construct an AppSettings
 * afterwards, so each one shows what a construction makes of the stored state. The suite is shared
 * by every instance over the same context, which lets a second AppSettings stand for the next
 * launch. Looking into the suite directly tells a default apart from a stored value that happens
 * to equal it.
 */
#include "clipboard-history/AppSettings.h"
#include "tests/support/SimTest.h"

#include <QSignalSpy>

namespace orbel::ambrix {
namespace {

class AppSettingsTest : public test::SimTest {
protected:
    std::shared_ptr<platform::PreferenceSuite> suite() { return context().defaults("ambrix"); }
};

TEST_F(AppSettingsTest, AFreshInstallationReadsTheDefaultsAndStoresNothing) {
    const AppSettings settings(context());
    EXPECT_EQ(settings.maxItems(), 50);
    EXPECT_TRUE(settings.autoPaste());
    EXPECT_TRUE(settings.ignoreConcealed());
    EXPECT_EQ(settings.ignoredBundleIDs(), AppSettings::defaultIgnoredBundleIDs());
    EXPECT_EQ(settings.panelPosition(), PanelPosition::caret);
    EXPECT_FALSE(settings.isPaused());
    EXPECT_FALSE(settings.hasCompletedOnboarding());
    EXPECT_EQ(settings.hotKey(), KeyCombo(9, 0x120000));
    EXPECT_EQ(settings.hotKey().displayString(), QString::fromUtf8("Super+Shift+V"));
    EXPECT_TRUE(settings.hotKeyRegistered());
    // Checked after all the getters above, so a getter that wrote its default back would fail
    // here.
    EXPECT_TRUE(suite()->dictionaryRepresentation().isEmpty());
}

struct LimitCase {
    const char* name;
    QVariant stored;
    int limit;
};

class StoredLimitTest : public AppSettingsTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(StoredLimitTest, AStoredLimitThatIsNoNumberReadsAsTheDefault) {
    suite()->set("maxItems", GetParam().stored);
    EXPECT_EQ(AppSettings(context()).maxItems(), GetParam().limit);
}

// Numbers are held within 1 to 500, while values that are no number give the default of 50. The
// huge case is 2^40, whose low 32 bits are all zero: narrowing it to 32 bits before limiting it
// would give 0 and then 1 instead of 500.
INSTANTIATE_TEST_SUITE_P(
    Stored, StoredLimitTest,
    ::testing::Values(LimitCase{"Number", qint64(200), 200}, LimitCase{"NumericString", QString("100"), 100},
                      LimitCase{"Word", QString("muitos"), 50}, LimitCase{"Data", QByteArray("\x01"), 50},
                      LimitCase{"Zero", qint64(0), 1}, LimitCase{"Huge", qint64(1) << 40, 500}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppSettingsTest, StoredValuesAreReadAndMalformedOnesFallBack) {
    suite()->set("panelPosition", "Caret");
    // One element that is no string discards the whole list; "a" is not kept on its own.
    suite()->set("ignoredBundleIDs", QVariantList{"a", 3});
    suite()->set("hotKey", QByteArray("{\"keyCode\": 11}"));
    // A point needs exactly two coordinates, so three give no position at all, not the first two.
    suite()->set("lastPanelTopLeft", QVariantList{1.0, 2.0, 3.0});
    AppSettings malformed(context());
    EXPECT_EQ(malformed.panelPosition(), PanelPosition::caret);
    EXPECT_EQ(malformed.ignoredBundleIDs(), AppSettings::defaultIgnoredBundleIDs());
    EXPECT_EQ(malformed.hotKey(), AppSettings::kDefaultHotKey);
    EXPECT_FALSE(malformed.lastPanelTopLeft());

    suite()->set("panelPosition", "remembered");
    suite()->set("ignoredBundleIDs", QVariantList{});
    // 262144 is 0x40000, the value expected below. The keys stand in another order than keyCode
    // first, and both are present this time.
    suite()->set("hotKey", QByteArray("{\"modifiers\": 262144, \"keyCode\": 11}"));
    suite()->set("lastPanelTopLeft", QVariantList{10.5, 20});
    AppSettings stored(context());
    EXPECT_EQ(stored.panelPosition(), PanelPosition::remembered);
    EXPECT_TRUE(stored.ignoredBundleIDs().isEmpty()) << "an emptied list stays empty";
    EXPECT_EQ(stored.hotKey(), KeyCombo(11, 0x40000));
    EXPECT_EQ(stored.lastPanelTopLeft(), QPointF(10.5, 20));
}

TEST_F(AppSettingsTest, EveryAssignmentIsWrittenButOnlyChangesAreAnnounced) {
    AppSettings settings(context());
    QSignalSpy changes(&settings, &AppSettings::changed);
    int hotKeyCalls = 0;
    int limitCalls = 0;
    settings.onHotKeyChange = [&] { ++hotKeyCalls; };
    settings.onMaxItemsChange = [&] { ++limitCalls; };

    // Both setters get the value already in force. That stores it and runs the callback, yet emits
    // no changed signal.
    settings.setHotKey(settings.hotKey());
    settings.setMaxItems(50);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(hotKeyCalls, 1) << "the tool registers the same shortcut again";
    EXPECT_EQ(limitCalls, 1) << "the store trims again";
    EXPECT_TRUE(suite()->hasStoredValue("hotKey"));
    EXPECT_EQ(suite()->integer("maxItems"), 50);

    settings.setPaused(true);
    settings.setIgnoredBundleIDs({});
    ASSERT_EQ(changes.count(), 2);
    // The signal carries the name of the setting; the first emission comes from setPaused, the
    // second from the ignored list.
    EXPECT_EQ(changes[0][0].toString(), "isPaused");
    const AppSettings relaunched(context());
    EXPECT_TRUE(relaunched.isPaused());
    EXPECT_TRUE(relaunched.ignoredBundleIDs().isEmpty());
    // This default comes from the stored bytes written by setHotKey above, so it also checks that
    // a written shortcut can be read back.
    EXPECT_EQ(relaunched.hotKey(), AppSettings::kDefaultHotKey);
}

} // namespace
} // namespace orbel::ambrix
