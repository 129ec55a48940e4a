/*
 * Follows the app as it takes the desktop's screenshot shortcuts for itself and later returns
 * them. Taking over switches the desktop entries off in the simulated store, saves their earlier
 * state under "systemShortcutsBackup" and moves their combinations into the app's own map. Giving
 * back uses that backup to restore the store, then returns the app's actions to combinations that
 * no longer clash. The backup must exist before giving back can change the desktop, and a repeated
 * takeover must not replace it.
 */
#include "Platform/PropertyList.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "VistrelKit/Settings/ShortcutCenter.h"
#include "VistrelKit/Settings/SystemScreenshotShortcuts.h"
#include "tests/VistrelKit/Settings/ShortcutValues.h"
#include "tests/support/SimTest.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace orbel::vistrel {
namespace {

using platform::ModifierFlag::command;
using platform::ModifierFlag::control;
using platform::ModifierFlag::option;
using platform::ModifierFlag::shift;
using values::key;
using Entry = SystemScreenshotShortcuts::Entry;

// Builds an entry in the stored form. The second parameter is the key code and the third holds the
// modifier bits, so {52, 21, 0x180000} reads as key 21 with option and command.
QVariantMap hotKey(bool enabled, QVariantList parameters) {
    return {{"enabled", enabled}, {"value", QVariantMap{{"parameters", parameters}, {"type", "standard"}}}};
}

class SystemShortcutsTakeoverTest : public test::SimTest {
protected:
    // Returns a reference, so tests can change the desktop's entries directly, as a user would
    // from outside the app.
    QVariantMap& store() { return sim.systemShortcuts->hotKeys; }
    // Empty when no backup is saved, so tests must check it or be sure of a takeover before
    // dereferencing it.
    std::optional<QByteArray> backup(const AppSettings& settings) {
        return settings.defaults()->data("systemShortcutsBackup");
    }
};

// The store starts empty, which does not mean that the shortcuts are off: a missing entry takes
// its factory state.
TEST_F(SystemShortcutsTakeoverTest, APristineDesktopIsTakenOverAndGivenBack) {
    AppSettings settings(context());
    EXPECT_TRUE(SystemScreenshotShortcuts::anyEnabled());
    // Only entries that are on are listed. The element shortcut is absent because its entry, 181,
    // is off by default.
    EXPECT_EQ(SystemScreenshotShortcuts::currentSystemShortcuts(),
              (ShortcutMap{{CaptureAction::screen, key(20, shift | command)},
                           {CaptureAction::area, key(21, shift | command)},
                           {CaptureAction::window, key(23, shift | command)}}));

    settings.takeOverSystemShortcuts();
    // Switching off needs an explicit entry, so all seven are written, each with its factory
    // parameters, where none had been stored.
    ASSERT_EQ(store().size(), 7);
    EXPECT_EQ(store().value("28"), hotKey(false, {51, 20, 0x120000}));
    EXPECT_EQ(store().value("182"), hotKey(false, {54, 22, 0x160000}));
    EXPECT_FALSE(SystemScreenshotShortcuts::anyEnabled());
    const auto stored = platform::PropertyList::decodeDictionary(*backup(settings));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value("entries").toMap(), QVariantMap());
    // Ids without a stored entry are listed apart from "entries", so that giving back can delete
    // them instead of inventing an earlier value.
    EXPECT_EQ(stored->value("missing").toList(), (QVariantList{28, 29, 30, 31, 184, 181, 182}));
    EXPECT_TRUE(settings.values().tookOverSystemShortcuts);
    // Four actions now have the desktop's combinations, including element, whose entry was off.
    // Text and record have no counterpart among them and keep control and shift.
    EXPECT_EQ(settings.values().shortcuts, (ShortcutMap{{CaptureAction::area, key(21, shift | command)},
                                                        {CaptureAction::screen, key(20, shift | command)},
                                                        {CaptureAction::window, key(23, shift | command)},
                                                        {CaptureAction::element, key(22, shift | command)},
                                                        {CaptureAction::text, key(19, control | shift)},
                                                        {CaptureAction::record, key(26, control | shift)}}));

    settings.giveBackSystemShortcuts();
    // Since all seven ids were listed as missing, the restored store is empty again, not filled
    // with switched-on entries.
    EXPECT_TRUE(store().isEmpty());
    EXPECT_FALSE(backup(settings));
    EXPECT_FALSE(settings.values().tookOverSystemShortcuts);
    // ⇧⌘6 stays: the desktop's element shortcut is off unless switched on.
    EXPECT_EQ(settings.values().shortcuts, (ShortcutMap{{CaptureAction::area, key(21, control | shift)},
                                                        {CaptureAction::screen, key(20, control | shift)},
                                                        {CaptureAction::window, key(23, control | shift)},
                                                        {CaptureAction::element, key(22, shift | command)},
                                                        {CaptureAction::text, key(19, control | shift)},
                                                        {CaptureAction::record, key(26, control | shift)}}));
}

TEST_F(SystemShortcutsTakeoverTest, AnOwnDesktopCombinationIsGivenToItsAction) {
    store().insert("30", hotKey(true, {52, 21, 0x180000}));
    // The stored combination is what conflicts, not the factory one: 0x180000 is option 0x80000
    // plus command 0x100000.
    EXPECT_EQ(SystemScreenshotShortcuts::conflictingEntry(key(21, option | command)),
              (Entry{30, true, key(21, option | command)}));

    AppSettings settings(context());
    settings.takeOverSystemShortcuts();
    EXPECT_EQ(settings.values().shortcuts.at(CaptureAction::area), key(21, option | command));
    // The entry still holds this combination, but a switched-off entry does not conflict.
    EXPECT_FALSE(SystemScreenshotShortcuts::conflictingEntry(key(21, option | command)));
    const auto stored = platform::PropertyList::decodeDictionary(*backup(settings));
    // The user's entry is saved whole, as it was before being switched off.
    EXPECT_EQ(stored->value("entries").toMap(), (QVariantMap{{"30", hotKey(true, {52, 21, 0x180000})}}));
}

TEST_F(SystemShortcutsTakeoverTest, EntriesAreReadByTheirOwnRules) {
    // Each part of an entry falls back separately. For 30, "yes" is not a boolean and "21" is not
    // a number, so both the state and the combination come from the factory. For 29 the stored
    // state is used with factory parameters.
    const QVariantMap hotKeys{
        {"28", hotKey(true, {51, 65535, 0x120000})},
        {"29", QVariantMap{{"enabled", false}}},
        {"30",
         QVariantMap{{"enabled", "yes"}, {"value", QVariantMap{{"parameters", QVariantList{52, "21", 0}}}}}},
        {"31", QString("not a dictionary")},
        {"184", hotKey(true, {53, 23, 0x120000 | platform::ModifierFlag::capsLock})},
    };
    struct Case {
        int id;
        Entry expected;
    };
    const Case cases[] = {
        {28, {28, true, std::nullopt}},                        // no key
        {29, {29, false, key(20, shift | control | command)}}, // factory parameters
        {30, {30, true, key(21, shift | command)}},            // neither value is usable
        {31, {31, true, key(21, shift | control | command)}},  // no dictionary
        {184, {184, true, key(23, shift | command)}},          // only shortcut bits count
        {181, {181, false, key(22, shift | command)}},         // off when missing
    };
    for (const Case& each : cases)
        EXPECT_EQ(SystemScreenshotShortcuts::entry(each.id, hotKeys), each.expected) << each.id;

    // Entry 28 would have this combination from the factory, but its stored code 65535 means no
    // key, and 29 also needs control. Nothing is left to conflict with.
    store() = hotKeys;
    EXPECT_FALSE(SystemScreenshotShortcuts::conflictingEntry(key(20, shift | command)));
    EXPECT_FALSE(SystemScreenshotShortcuts::conflictingEntry({Shortcut::Mouse{3}, 0}));
    // A numeric 0 counts as off, just like false. Entry 181 is on here, yet the answer is still
    // false: the element shortcut does not count as a screenshot shortcut in use.
    store() = {{"28", QVariantMap{{"enabled", false}}},  {"29", QVariantMap{{"enabled", 0}}},
               {"30", QVariantMap{{"enabled", false}}},  {"31", QVariantMap{{"enabled", false}}},
               {"184", QVariantMap{{"enabled", false}}}, {"181", QVariantMap{{"enabled", true}}}};
    EXPECT_FALSE(SystemScreenshotShortcuts::anyEnabled());
}

TEST_F(SystemShortcutsTakeoverTest, TakingOverTwiceThenGivingBackRestoresTheFirstState) {
    // Three kinds of entry must come back unchanged: one with the user's own combination, one with
    // no parameters, and 64, which is not among the seven and must not be touched.
    const QVariantMap before{{"30", hotKey(true, {52, 21, 0x180000})},
                             {"184", QVariantMap{{"enabled", false}}},
                             {"64", hotKey(true, {32, 49, 0x100000})}};
    store() = before;
    AppSettings settings(context());
    settings.takeOverSystemShortcuts();
    const auto firstBackup = backup(settings);
    // At this point the entries are already off. Saving them again would make the switched-off
    // state the one to restore, and the user's own settings would be lost.
    settings.takeOverSystemShortcuts();
    EXPECT_EQ(backup(settings), firstBackup);

    settings.giveBackSystemShortcuts();
    EXPECT_EQ(store(), before);
}

TEST_F(SystemShortcutsTakeoverTest, GivingBackRestoresOnlyWhatIsStillSwitchedOff) {
    AppSettings settings(context());
    settings.takeOverSystemShortcuts();
    // The user switches the area shortcut on again, with a combination of their own.
    store().insert("30", hotKey(true, {52, 21, 0x180000}));

    settings.giveBackSystemShortcuts();
    // Entry 30 was missing at the takeover and would normally be deleted. Being on again, it is
    // the user's newer choice and stays, while the other six are removed.
    EXPECT_EQ(store(), (QVariantMap{{"30", hotKey(true, {52, 21, 0x180000})}}));
}

TEST_F(SystemShortcutsTakeoverTest, GivingBackWithoutABackupLeavesTheDesktopAsItIs) {
    const QVariantMap userChoice{{"28", QVariantMap{{"enabled", false}}},
                                 {"30", QVariantMap{{"enabled", false}}}};
    store() = userChoice;
    AppSettings settings(context());
    // Sets the flag by hand to get a takeover on record with no backup behind it.
    settings.set(setting::tookOverSystemShortcuts, true);

    settings.giveBackSystemShortcuts();
    EXPECT_EQ(store(), userChoice);
    // Counting writes shows that the store was left alone, not merely rewritten with equal values.
    // The flag is still cleared below, so the app does not stay stuck in the taken-over state.
    EXPECT_EQ(sim.systemShortcuts->writes, 0);
    EXPECT_FALSE(settings.values().tookOverSystemShortcuts);
    EXPECT_TRUE(sim.log->lines.join("\n").contains("sem cópia dos atalhos de captura do sistema"));

    // An unreadable backup is no backup either.
    settings.defaults()->set("systemShortcutsBackup", QByteArray("not a property list"));
    settings.giveBackSystemShortcuts();
    EXPECT_EQ(store(), userChoice);
}

TEST_F(SystemShortcutsTakeoverTest, GivingBackLeavesNoCombinationToTwoActions) {
    AppSettings settings(context());
    settings.takeOverSystemShortcuts();
    // The area's built-in combination goes to another action meanwhile.
    settings.setShortcut(key(21, control | shift), CaptureAction::screen);
    // Moves toggleVaral through a combination of its own before it gets the one that screen held
    // after the takeover.
    settings.setShortcut(key(1, option | command), CaptureAction::toggleVaral);
    settings.setShortcut(key(20, shift | command), CaptureAction::toggleVaral);

    settings.giveBackSystemShortcuts();
    const ShortcutMap& map = settings.values().shortcuts;
    // Area returns to its built-in combination, which screen was given above. Area wins and screen
    // ends up with no shortcut, because a combination may belong to one action only.
    EXPECT_EQ(map.at(CaptureAction::area), key(21, control | shift));
    EXPECT_FALSE(map.contains(CaptureAction::screen));
    // An action without a built-in shortcut loses the desktop's combination.
    EXPECT_FALSE(map.contains(CaptureAction::toggleVaral));
    // Two actions sharing a combination would collapse into one element and make the set smaller
    // than the map. std::get throws for a mouse shortcut, so the map must hold keys only.
    std::set<std::pair<std::uint16_t, std::uint64_t>> distinct;
    for (const auto& [action, shortcut] : map)
        distinct.insert({std::get<Shortcut::Key>(shortcut.input).code, shortcut.modifiers});
    EXPECT_EQ(distinct.size(), map.size());
    // So nothing is reported as taken by another program.
    EXPECT_TRUE(context().model<ShortcutCenter>().apply(map).empty());
}

// Reading the backup with a separate program catches mistakes that the app's own encoder and
// decoder would share.
TEST_F(SystemShortcutsTakeoverTest, TheBackupIsABinaryPropertyListAnotherDecoderReads) {
    const QString plistutil = QStandardPaths::findExecutable("plistutil");
    if (plistutil.isEmpty())
        GTEST_SKIP() << "needs plistutil (libplist-utils)";
    store().insert("30", hotKey(true, {52, 21, 0x180000}));
    AppSettings settings(context());
    settings.takeOverSystemShortcuts();
    const QByteArray bytes = *backup(settings);
    EXPECT_TRUE(bytes.startsWith("bplist00"));

    QFile file(home() + "/backup.plist");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the bytes to disk before the other process opens the file.
    file.close();
    QProcess convert;
    convert.start(plistutil, {"-i", file.fileName(), "-o", "-", "-f", "xml"});
    ASSERT_TRUE(convert.waitForFinished(10000));
    // Removes all white space, so the comparisons do not depend on how the tool indents its
    // output.
    const QString xml = QString::fromUtf8(convert.readAllStandardOutput()).simplified().remove(' ');
    EXPECT_TRUE(xml.contains("<key>entries</key><dict><key>30</key><dict><key>enabled</key><true/>"))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains("<key>parameters</key><array><integer>52</integer><integer>21</integer>"
                             "<integer>1572864</integer></array>"));
    // Id 30 is not in this list because it had a stored entry, which is found under "entries"
    // instead.
    EXPECT_TRUE(xml.contains("<key>missing</key><array><integer>28</integer><integer>29</integer>"
                             "<integer>31</integer><integer>184</integer><integer>181</integer>"
                             "<integer>182</integer></array>"));
}

} // namespace
} // namespace orbel::vistrel
