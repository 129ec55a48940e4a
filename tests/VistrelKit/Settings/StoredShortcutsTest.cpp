/*
 * Checks what AppSettings does at start with the shortcut map it finds in the preferences. Each
 * test preloads the simulated preferences, builds a model over them, then compares both the map in
 * memory and the data left in storage. Two stored values matter: "shortcuts" holds the encoded
 * map, and "recordShortcutAdded" remembers that the record shortcut has been offered.
 */
#include "Platform/ModifierFlags.h"
#include "Platform/Services.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "tests/support/SimTest.h"

namespace orbel::vistrel {
namespace {

using namespace platform::ModifierFlag;
using Key = Shortcut::Key;

const QString kShortcutsDomain = QStringLiteral("br.com.tavrin.orbel.vistrel");
const Shortcut kRecord{Key{26}, control | shift};

class StoredShortcutsTest : public test::SimTest {
protected:
    QVariantMap stored() const { return sim.preferences->storedDomain(kShortcutsDomain); }
    // Gives nullopt both when nothing is stored and when the stored bytes do not decode.
    std::optional<ShortcutMap> storedMap() const {
        const QVariant value = stored().value("shortcuts");
        return value.isValid() ? decodeShortcuts(value.toByteArray()) : std::nullopt;
    }
    // A fresh start of the model over what is stored now.
    ShortcutMap relaunch() {
        // A new context and model are built on each call, so nothing is carried over in memory.
        // The map is returned by value and outlives them.
        AppContext context;
        return AppSettings(context).values().shortcuts;
    }
    // Suites stay open for a platform's life, so a new stored domain needs a new platform.
    void preloadOnFreshPlatform(const QVariantMap& values) {
        // The old services go before the new platform is installed, and the values are preloaded
        // last because they belong to the new platform's preferences.
        platform::Services::clear();
        sim = platform::sim::SimPlatform::install(home());
        sim.preferences->preload(kShortcutsDomain, values);
    }
};

// The shortcut is added only if the record action has none and no other action uses the
// combination. The offer counts as made in either case, so the flag ends up true for every row.
TEST_F(StoredShortcutsTest, TheRecordShortcutIsOfferedOnceToAStoredMap) {
    const ShortcutMap area{{CaptureAction::area, {Key{0}, command}}};
    ShortcutMap withRecord = area;
    withRecord.emplace(CaptureAction::record, kRecord);
    const ShortcutMap recordTaken{{CaptureAction::text, kRecord}};
    const ShortcutMap ownRecord{{CaptureAction::record, {Key{15}, option}}};

    struct Case {
        const char* name;
        ShortcutMap storedMap;
        bool alreadyOffered;
        ShortcutMap expected;
    };
    const Case cases[] = {
        {"gains the record shortcut", area, false, withRecord},
        {"an empty map gains it too", {}, false, {{CaptureAction::record, kRecord}}},
        {"another action has it", recordTaken, false, recordTaken},
        {"the record action has its own", ownRecord, false, ownRecord},
        {"offered before", area, true, area},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap preload{{"shortcuts", *encodeShortcuts(c.storedMap)}};
        if (c.alreadyOffered)
            preload.insert("recordShortcutAdded", true);
        preloadOnFreshPlatform(preload);

        // The relaunch has to come first, since it is what updates the storage read by the next
        // two lines.
        EXPECT_EQ(relaunch(), c.expected);
        EXPECT_EQ(storedMap(), c.expected); // written back only when something was added
        EXPECT_EQ(stored().value("recordShortcutAdded"), QVariant(true));
    }
}

TEST_F(StoredShortcutsTest, ARemovedRecordShortcutStaysRemoved) {
    const ShortcutMap area{{CaptureAction::area, {Key{0}, command}}};
    sim.preferences->preload(kShortcutsDomain, {{"shortcuts", *encodeShortcuts(area)}});
    {
        // This first start makes the offer and sets the flag. Saving the map without the record
        // entry is then the user's removal, which later starts must respect.
        AppSettings settings(context());
        ASSERT_TRUE(settings.values().shortcuts.contains(CaptureAction::record));
        settings.set(setting::shortcuts, area);
    }
    EXPECT_EQ(relaunch(), area);
    EXPECT_EQ(relaunch(), area);
}

TEST_F(StoredShortcutsTest, UnreadableDataGivesTheBuiltInMapAndIsLeftAsItIs) {
    const QByteArray bothInputs =
        R"({"area": {"input": {"key": {"_0": 21}, "mouse": {"_0": 3}}, "modifiers": 0}})";
    // The type counts as well as the content: the fourth value is a valid map, but it is held as a
    // string instead of a byte array and so is refused.
    const QVariant cases[] = {
        QVariant(bothInputs),
        QVariant(QByteArray("[1, 2]")),
        QVariant(QByteArray()),
        QVariant(QString::fromUtf8(*encodeShortcuts({{CaptureAction::area, {Key{0}, 0}}}))), // text, not data
        QVariant(qint64(5)),
    };
    for (const auto& value : cases) {
        SCOPED_TRACE(value.toString().toStdString());
        preloadOnFreshPlatform({{"shortcuts", value}});
        EXPECT_EQ(relaunch(), Shortcut::appDefaults());
        // Falling back to the built-in map must not overwrite what could not be read.
        EXPECT_EQ(stored().value("shortcuts"), value);
        EXPECT_EQ(stored().value("recordShortcutAdded"), QVariant(true));
    }
}

TEST_F(StoredShortcutsTest, EntriesOfUnknownActionsAreDropped) {
    const QByteArray json = R"({"area": {"input": {"key": {"_0": 21}}, "modifiers": 0},)"
                            R"( "record": {"input": {"mouse": {"_0": 4}}, "modifiers": 0},)"
                            R"( "panorama": {"input": {"key": {"_0": 1}}, "modifiers": 0}})";
    // The stored map already has a record shortcut, which keeps the offer from adding one. A
    // rewrite would lose the "panorama" entry, because a ShortcutMap has no place for it.
    sim.preferences->preload(kShortcutsDomain, {{"shortcuts", json}});
    EXPECT_EQ(relaunch(), (ShortcutMap{{CaptureAction::area, {Key{21}, 0}},
                                       {CaptureAction::record, {Shortcut::Mouse{4}, 0}}}));
    // Nothing was added, so the stored data is not rewritten.
    EXPECT_EQ(stored().value("shortcuts"), QVariant(json));
}

} // namespace
} // namespace orbel::vistrel
