/*
 * Checks how the desktop's own screenshot keys are translated to and from a dictionary of numbered
 * hot keys, and how other desktops are described. The store tests write a dictionary and read it
 * back, often through a second store opened on the same files, so that the comparison covers what
 * was really saved. They run with GNOME's schema and a scratch keyfile, or with an empty schema
 * folder. The remaining tests feed in plain text: accelerators, openbox configuration and desktop
 * names. The last one changes the process environment and puts it back at its end.
 */
#include "Platform/Linux/LinuxSystemShortcuts.h"
#include "Platform/Linux/KeyboardShortcutSettings.h"
#include "Platform/Linux/OpenboxKeys.h"
#include "Platform/Linux/X11Permissions.h"
#include "tests/support/CompiledSchema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orbel::platform::linuxbackend {
namespace {

// The shape of one dictionary entry. The second and third parameters are the key code and the
// modifier mask, as parseAccelerator gives them: {51, 108, 0x20000} is Shift+Print.
QVariantMap hotKey(bool enabled, QVariantList parameters) {
    return {{"enabled", enabled}, {"value", QVariantMap{{"parameters", parameters}, {"type", "standard"}}}};
}

// GNOME Shell's keybinding schema compiled into a scratch folder, its values in a keyfile there.
class LinuxSystemShortcutsTest : public test::CompiledSchemaTest {
protected:
    LinuxSystemShortcutsTest() : CompiledSchemaTest("org.gnome.shell", "gnome-shell-common") {}
    // Holds the dictionary when there is no schema to keep it in.
    QString storeFile() const { return scratch() + "/config/foreign/com.apple.symbolichotkeys.plist"; }
    GnomeScreenshotKeys::Options gnome() const { return {schemas(), keyfile()}; }
    // Each call builds a new store over the same files, so a second one sees only what the first
    // has saved.
    std::unique_ptr<LinuxSystemShortcuts> open(const GnomeScreenshotKeys::Options& options) const {
        return std::make_unique<LinuxSystemShortcuts>(storeFile(), nullptr, options);
    }
};

TEST_F(LinuxSystemShortcutsTest, GnomeScreenshotKeysStandForScreenAreaAndWindow) {
    auto store = open(gnome());
    ASSERT_TRUE(store->usesDesktopKeys());
    const QVariantMap pristine = store->read();
    // The desktop's defaults: Shift+Print, Print and Alt+Print, all on.
    EXPECT_EQ(pristine.value("28"), hotKey(true, {51, 108, 0x20000}));
    EXPECT_EQ(pristine.value("30"), hotKey(true, {52, 108, 0}));
    EXPECT_EQ(pristine.value("184"), hotKey(true, {53, 108, 0x80000}));
    // GNOME has none of the others: they read as off.
    EXPECT_FALSE(pristine.value("29").toMap().value("enabled").toBool());

    // Only the "enabled" flag changes; the parameters stay, so the entries still name their keys
    // while they are off.
    QVariantMap off = pristine;
    for (const char* id : {"28", "30", "184"}) {
        QVariantMap entry = off.value(id).toMap();
        entry.insert("enabled", false);
        off.insert(id, entry);
    }
    // GNOME has no key for this one, so it must survive without the desktop's settings to hold it.
    off.insert("29", hotKey(false, {51, 20, 0x160000}));
    store->write(off);

    // Another reader of the same settings sees the keys switched off, and our own entry kept.
    auto other = open(gnome());
    const QVariantMap read = other->read();
    for (const char* id : {"28", "30", "184"})
        EXPECT_FALSE(read.value(id).toMap().value("enabled").toBool()) << id;
    EXPECT_EQ(read.value("29"), hotKey(false, {51, 20, 0x160000}));
    QFile keyfile(gnome().keyfile);
    ASSERT_TRUE(keyfile.open(QIODevice::ReadOnly));
    const QByteArray written = keyfile.readAll();
    // An empty accelerator list is how a key is switched off. The newline before the name pins the
    // whole line, so a longer key name that ends in "screenshot" cannot match.
    EXPECT_TRUE(written.contains("\nscreenshot=[]\n")) << written.toStdString();

    // Writing back what was first read gives the desktop its defaults again.
    other->write(pristine);
    // Read through a fresh store, so the defaults must have come back in the settings themselves.
    EXPECT_EQ(open(gnome())->read(), pristine);
}

TEST_F(LinuxSystemShortcutsTest, AUsersOwnAcceleratorsComeBackExactly) {
    auto store = open(gnome());
    QVariantMap area = store->read().value("30").toMap();
    // The entry still carries the old parameters for plain Print; the accelerators win over them
    // when it is written.
    area.insert("accelerators", QStringList{"<Super><Alt>4", "Print"});
    store->write({{"30", area}});
    const QVariantMap before = store->read();
    // The parameters follow the first accelerator: "4" is key code 21, and Super (0x100000) with
    // Alt (0x80000) makes 0x180000.
    EXPECT_EQ(before.value("30").toMap().value("value").toMap().value("parameters").toList(),
              (QVariantList{52, 21, 0x180000}));

    QVariantMap off = before;
    QVariantMap disabled = before.value("30").toMap();
    disabled.insert("enabled", false);
    off.insert("30", disabled);
    store->write(off);
    EXPECT_FALSE(store->read().value("30").toMap().value("enabled").toBool());

    // Switching off emptied the key's list, so the user's accelerators have to be brought back
    // from the entry written here. The whole dictionary is compared, not just the parameters.
    store->write(before);
    EXPECT_EQ(store->read(), before);
}

TEST_F(LinuxSystemShortcutsTest, WithoutTheSchemaTheDictionaryIsKeptInAFileOfOurs) {
    // The folder exists but holds no schema, which must lead to the file and not to a failure.
    const QString empty = scratch() + "/no-schemas";
    QDir().mkpath(empty);
    auto store = open({empty, keyfile()});
    EXPECT_FALSE(store->usesDesktopKeys());
    // The desktop has none of the screenshot hot keys: each reads as off, naming no key.
    const QVariantMap none = store->read();
    // 65535 in the place of the key code means that no key is named; 0 would not do, as it is the
    // code of "a".
    for (const char* id : {"28", "29", "30", "31", "181", "182", "184"}) {
        const QVariantMap entry = none.value(id).toMap();
        EXPECT_FALSE(entry.value("enabled").toBool()) << id;
        EXPECT_EQ(entry.value("value").toMap().value("parameters").toList().value(1).toLongLong(), 65535)
            << id;
    }

    // The second entry has no "value" at all: it must come back just as it was given, not filled
    // in with defaults. An id that is not written, such as "29", goes on reading as it did before.
    const QVariantMap hotKeys{{"28", hotKey(false, {51, 20, 0x120000})},
                              {"30", QVariantMap{{"enabled", false}}}};
    store->write(hotKeys);
    // Opened without a keyfile, so what is read can only come from the store's own file.
    const QVariantMap read = open({empty, {}})->read();
    EXPECT_EQ(read.value("28"), hotKeys.value("28"));
    EXPECT_EQ(read.value("30"), hotKeys.value("30"));
    EXPECT_EQ(read.value("29"), none.value("29"));
    EXPECT_TRUE(QFile::exists(storeFile()));
    // What was read, written back, reads the same.
    store->write(read);
    EXPECT_EQ(open({empty, {}})->read(), read);
}

TEST(GnomeAcceleratorTest, AcceleratorsReadAsKeyCodesAndModifiers) {
    struct Case {
        const char* accelerator;
        qint64 keyCode;
        qint64 modifiers;
    };
    // Modifiers add up as bits: Shift 0x20000, Ctrl or Primary 0x40000, Alt 0x80000, Super
    // 0x100000, so "<Primary><Alt>" gives 0xC0000. Pause has no key code here and reads as 65535,
    // yet its modifier is still reported.
    const Case cases[] = {
        {"<Shift>Print", 108, 0x20000},
        {"<Alt>Print", 108, 0x80000},
        {"<Super>Pause", 65535, 0x100000},
        {"<Super><Shift>4", 21, 0x120000},
        {"<Primary><Alt>a", 0, 0xC0000},
        {"<Ctrl>F13", 105, 0x40000},
        {"3", 20, 0},
        {"", 65535, 0},
    };
    for (const Case& each : cases) {
        const auto [keyCode, modifiers] = LinuxSystemShortcuts::parseAccelerator(each.accelerator);
        EXPECT_EQ(keyCode, each.keyCode) << each.accelerator;
        EXPECT_EQ(modifiers, each.modifiers) << each.accelerator;
    }
}

TEST(GnomeAcceleratorTest, OnlyARunningGnomeHasItsKeysTakenOver) {
    struct Case {
        const char* currentDesktop;
        bool gnome;
    };
    // The value is a list separated by colons, and one whole item must be GNOME in either case:
    // "GNOME-Classic:GNOME" passes by its second item, while "GNOME-Flashback" alone does not.
    const Case cases[] = {
        {"GNOME", true}, {"ubuntu:GNOME", true}, {"gnome", true}, {"GNOME-Classic:GNOME", true},
        {"", false},     {"XFCE", false},        {"KDE", false},  {"GNOME-Flashback", false},
    };
    for (const Case& each : cases)
        EXPECT_EQ(LinuxSystemShortcuts::isGnome(each.currentDesktop), each.gnome) << each.currentDesktop;
}

// openbox keeps its own bindings on Print, which no take-over reaches: they are described.
TEST(OpenboxKeysTest, PrintBindingsAreReadFromRcXml) {
    const QByteArray rc = R"(<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc"><keyboard>
  <keybind key="A-Print"><action name="Execute"><command>scrot -s</command></action></keybind>
  <keybind key="W-e"><action name="Execute"><command>kfmclient</command></action></keybind>
  <keybind key="W-s"><keybind key="Print"><action name="execute"><execute>flameshot gui</execute></action></keybind></keybind>
  <keybind key="S-C-Print"><action name="ToggleShowDesktop"/></keybind>
  <keybind key="Print"><action name="Execute"><command>
     scrot</command></action></keybind>
</keyboard></openbox_config>)";
    using Binding = SystemShortcuts::Desktop::Binding;
    // In the order of the file. W-e is left out because it has no Print, the chained keys are
    // joined by a space, modifiers take a fixed order (S-C becomes Ctrl+Shift), and an action that
    // runs no command leaves the command empty.
    const std::vector<Binding> expected{
        {"Alt+Print", "scrot -s"},
        {"Super+s Print", "flameshot gui"},
        {"Ctrl+Shift+Print", ""},
        {"Print", "scrot"},
    };
    EXPECT_EQ(openboxPrintBindings(rc), expected);
    // A file cut off inside a keybind yields nothing, not a half-read binding.
    EXPECT_TRUE(openboxPrintBindings("<openbox_config><keyboard><keybind key=\"Print\">").empty());
}

// Keybinds nested in one another, each on Print: what is read out stays within a small multiple of
// the file, however deep the nesting.
TEST(OpenboxKeysTest, DeeplyNestedKeybindsReadOutNoMoreThanTheFileHolds) {
    QByteArray rc = "<openbox_config><keyboard>";
    constexpr int kLevels = 500;
    for (int level = 0; level < kLevels; ++level)
        rc += "<keybind key=\"Print\">";
    rc += "<action name=\"Execute\"><command>scrot</command></action>";
    for (int level = 0; level < kLevels; ++level)
        rc += "</keybind>";
    rc += "</keyboard></openbox_config>";
    const auto bindings = openboxPrintBindings(rc);
    ASSERT_FALSE(bindings.empty());
    EXPECT_EQ(bindings.back().keys, "Print") << "the outermost keybind, closed last, is read";
    // Spelling out each chain in full would take 6k - 1 characters at depth k, about 751,000 over
    // 500 levels. The file is about 15,600 bytes, so the limit of twenty times its size, some
    // 312,000, catches that.
    qsizetype readOut = 0;
    for (const auto& binding : bindings)
        readOut += binding.keys.size() + binding.command.size();
    EXPECT_LE(readOut, 20 * rc.size());
}

TEST(OpenboxKeysTest, OpenboxIsDescribedWithItsBindingsAndNoHotKeys) {
    QTemporaryDir dir;
    const QString rc = dir.path() + "/rc.xml";
    QFile file(rc);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<openbox_config><keyboard><keybind key="Print"><action name="Execute">
        <command>scrot</command></action></keybind></keyboard></openbox_config>)");
    file.close();
    struct Case {
        QString windowManager;
        SystemShortcuts::Desktop described;
    };
    // The name is reported as the window manager gives it, but "Openbox" in lower case. All three
    // cases get the same rc path, yet only openbox may report it and the bindings in it.
    const Case cases[] = {
        {"Openbox", {false, "openbox", {{"Print", "scrot"}}, rc}},
        {"xfwm4", {false, "xfwm4", {}, {}}},
        {"", {false, "", {}, {}}},
    };
    for (const Case& each : cases) {
        // GNOME's schema may be installed; it is not GNOME that runs.
        LinuxSystemShortcuts store(dir.path() + "/foreign.plist", nullptr, std::nullopt,
                                   {[&] { return each.windowManager; }, nullptr, rc});
        EXPECT_FALSE(store.usesDesktopKeys());
        // Nothing is waited for below, so the callback has to run before describeDesktop returns;
        // an empty optional would fail the comparison.
        std::optional<SystemShortcuts::Desktop> described;
        store.describeDesktop([&](SystemShortcuts::Desktop desktop) { described = desktop; });
        EXPECT_EQ(described, each.described) << each.windowManager.toStdString();
    }
}

TEST(KeyboardShortcutSettingsTest, EachDesktopOpensItsOwnShortcutPanel) {
    struct Case {
        const char* desktop;
        QStringList first;
    };
    // The program comes first and its arguments after it; only the first command offered for a
    // desktop is compared.
    const Case cases[] = {
        {"GNOME", {"gnome-control-center", "keyboard"}},
        {"ubuntu:GNOME", {"gnome-control-center", "keyboard"}},
        {"KDE", {"systemsettings", "kcm_keys"}},
        {"XFCE", {"xfce4-keyboard-settings"}},
        {"X-Cinnamon", {"cinnamon-settings", "keyboard"}},
        {"MATE", {"mate-keybinding-properties"}},
    };
    for (const Case& c : cases) {
        const auto commands = keyboardShortcutCommands(c.desktop);
        ASSERT_FALSE(commands.empty()) << c.desktop;
        EXPECT_EQ(commands.front(), c.first) << c.desktop;
    }
    for (const char* none : {"", "openbox", "i3"})
        EXPECT_TRUE(keyboardShortcutCommands(none).empty()) << none;
    // Nothing installed to open: the caller is told so, to say where to change the keys instead.
    EXPECT_FALSE(openKeyboardShortcutSettings("openbox"));
}

// The keyboard pane is there only where the desktop's own panel is installed: openbox has none,
// and a desktop whose panel is missing has none either.
TEST(KeyboardShortcutSettingsTest, ThePaneIsThereWhereTheDesktopsPanelIsInstalled) {
    QTemporaryDir bin;
    QFile panel(bin.path() + "/xfce4-keyboard-settings");
    ASSERT_TRUE(panel.open(QIODevice::WriteOnly));
    panel.write("#!/bin/sh\n");
    panel.close();
    // The file must be executable to count as an installed program.
    panel.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
    // The search path now holds the XFCE panel and nothing else, so GNOME has no pane here because
    // its panel is not found, though its desktop is known.
    qputenv("PATH", bin.path().toLocal8Bit());
    const QString pane = "x-apple.systempreferences:com.apple.Keyboard-Settings.extension?Shortcuts";
    struct Case {
        const char* desktop;
        bool has;
    };
    X11Permissions permissions;
    // One object serves all the cases, so the desktop must be looked up at each call and not
    // remembered. The checks are EXPECTs: an ASSERT would leave the test before the environment is
    // restored.
    for (const Case& c : {Case{"XFCE", true}, Case{"openbox", false}, Case{"GNOME", false}, Case{"", false}}) {
        qputenv("XDG_CURRENT_DESKTOP", c.desktop);
        EXPECT_EQ(permissions.hasSettingsPane(pane), c.has) << c.desktop;
    }
    // With XFCE's panel present again, only the name of the pane can make the answer false.
    qputenv("XDG_CURRENT_DESKTOP", "XFCE");
    EXPECT_FALSE(permissions.hasSettingsPane("x-apple.systempreferences:com.apple.preference.security"));
    qputenv("PATH", path);
    qputenv("XDG_CURRENT_DESKTOP", desktop);
}

} // namespace
} // namespace orbel::platform::linuxbackend
