/*
 * Checks how the keys that switch workspaces are read from the settings of Openbox, Xfwm, KWin and
 * GNOME and offered as system shortcuts. The parser tests turn text into Key values, a key code
 * with a modifier mask, sorted into left, right and other keys. The later tests drive
 * LinuxSystemShortcuts, whose read() returns a map in which entry 79 switches left and 81 right,
 * and whose write() takes such a map back. The GNOME tests run on a compiled schema and a keyfile
 * in a scratch folder, so reading, writing and observing all meet in that one file.
 */
#include "Platform/Linux/DesktopSwitchKeys.h"
#include "Platform/Linux/LinuxSystemShortcuts.h"
#include "Platform/ModifierFlags.h"
#include "tests/support/CompiledSchema.h"
#include "tests/support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orbel::platform::linuxbackend {
namespace {

using namespace desktopkeys;
using namespace platform::ModifierFlag;

// Alt is written as option here, and the Super key, which Qt calls Meta and Openbox W, as command.
constexpr qint64 kControlAlt = control | option;

TEST(DesktopSwitchKeysTest, EachDesktopsWayOfWritingAKey) {
    struct Case {
        const char* name;
        std::optional<Key> parsed;
        std::optional<Key> expected;
    };
    // Codes 123 and 124 are the left and right arrows, 116 and 121 Page Up and Page Down. One
    // unknown part spoils the whole key: H-Left gives nothing, not a bare Left that would then
    // match the wrong key press. GTK's <Primary> is read as control.
    const Case cases[] = {
        {"openbox C-A-Left", parseOpenboxKey("C-A-Left"), Key{123, kControlAlt}},
        {"openbox W-S-Right", parseOpenboxKey("W-S-Right"), Key{124, command | shift}},
        {"openbox an unknown modifier", parseOpenboxKey("H-Left"), std::nullopt},
        {"openbox an unknown key", parseOpenboxKey("C-XF86Forward"), std::nullopt},
        {"GTK <Super>Page_Up", parseGtkAccelerator("<Super>Page_Up"), Key{116, command}},
        {"GTK <Primary><Alt>Right", parseGtkAccelerator("<Primary><Alt>Right"), Key{124, kControlAlt}},
        {"Qt Meta+Ctrl+Left", parseQtKey("Meta+Ctrl+Left"), Key{123, command | control}},
        {"Qt Ctrl+Alt+PgDown", parseQtKey("Ctrl+Alt+PgDown"), Key{121, kControlAlt}},
        {"Qt an empty key", parseQtKey("Ctrl+"), std::nullopt},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(each.parsed, each.expected);
    }
}

TEST(DesktopSwitchKeysTest, TheDesktopIsNamedByTheSessionElseByItsWindowManager) {
    // The session name is a list separated by colons, so GNOME is found behind "ubuntu".
    EXPECT_EQ(identify("ubuntu:GNOME", ""), Desktop::gnome);
    EXPECT_EQ(identify("KDE", "KWin"), Desktop::kde);
    EXPECT_EQ(identify("XFCE", ""), Desktop::xfce);
    // LXDE counts as Openbox, so its keys are looked for in Openbox's configuration.
    EXPECT_EQ(identify("LXDE", ""), Desktop::openbox);
    EXPECT_EQ(identify("", "Openbox"), Desktop::openbox);
    EXPECT_EQ(identify("", "Xfwm4"), Desktop::xfce);
    // A window manager nobody knows stays unknown; no desktop is assumed for it.
    EXPECT_EQ(identify("", "i3"), Desktop::unknown);
    EXPECT_EQ(displayName(Desktop::openbox), "Openbox");
}

TEST(DesktopSwitchKeysTest, OpenboxsShippedConfigurationSwitchesWithControlAltArrows) {
    // Reads the file installed on this machine, so the result depends on the package and the test
    // is skipped where it is missing.
    QFile shipped("/etc/xdg/openbox/rc.xml");
    if (!shipped.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "needs openbox";
    const auto keys = openboxKeys(shipped.readAll());
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->left, (std::vector<Key>{{123, kControlAlt}}));
    EXPECT_EQ(keys->right, (std::vector<Key>{{124, kControlAlt}}));
}

TEST(DesktopSwitchKeysTest, OpenboxBindingsOfEveryKind) {
    // Each binding is a case of its own. DesktopLeft and GoToDesktop with left or right count as
    // switching; a target of up or a number does not. SendToDesktop says left but is no
    // GoToDesktop, so it joins the other keys. Of the chain C-x Left only its first key, C-x, is
    // recorded, and its inner action does not make Left a switching key.
    const QByteArray rc = R"(<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <desktops><number>4</number></desktops>
  <keyboard>
    <keybind key="W-Left"><action name="DesktopLeft"/></keybind>
    <keybind key="C-A-Right"><action name="GoToDesktop"><to>right</to><wrap>no</wrap></action></keybind>
    <keybind key="C-A-Up"><action name="GoToDesktop"><to>up</to></action></keybind>
    <keybind key="W-F1"><action name="GoToDesktop"><to>1</to></action></keybind>
    <keybind key="S-A-Left"><action name="SendToDesktop"><to>left</to></action></keybind>
    <keybind key="C-x"><keybind key="Left"><action name="GoToDesktop"><to>left</to></action></keybind></keybind>
  </keyboard>
</openbox_config>)";
    const auto keys = openboxKeys(rc);
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->left, (std::vector<Key>{{123, command}}));
    EXPECT_EQ(keys->right, (std::vector<Key>{{124, kControlAlt}}));
    // Every other key it binds is the window manager's too, whatever the binding does.
    EXPECT_EQ(keys->others,
              (std::vector<Key>{{126, kControlAlt}, {122, command}, {123, shift | option}, {7, control}}));
    // Well-formed XML with another root element is refused as well, so a wrong file is not
    // mistaken for one without bindings.
    EXPECT_EQ(openboxKeys("<not-openbox/>"), std::nullopt);
    EXPECT_EQ(openboxKeys("<openbox_config><keyboard>"), std::nullopt) << "cut short";
}

TEST(DesktopSwitchKeysTest, XfwmKeysFromItsCustomSetElseItsDefaults) {
    // Once there is a custom set, the default one is ignored as a whole: Ctrl+Alt+Left stands only
    // under default and must not appear in the result. The angle brackets of the key names are
    // escaped in the XML and have to be decoded before the accelerator is parsed.
    const QByteArray custom = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-keyboard-shortcuts" version="1.0">
  <property name="xfwm4" type="empty">
    <property name="default" type="empty">
      <property name="&lt;Primary&gt;&lt;Alt&gt;Left" type="string" value="left_workspace_key"/>
    </property>
    <property name="custom" type="empty">
      <property name="&lt;Super&gt;Left" type="string" value="left_workspace_key"/>
      <property name="&lt;Super&gt;Right" type="string" value="right_workspace_key"/>
      <property name="&lt;Primary&gt;&lt;Alt&gt;Up" type="string" value="up_workspace_key"/>
    </property>
  </property>
</channel>)";
    // The binding for the workspace above is left out, so the third list stays empty, unlike
    // Openbox's, which records such keys.
    EXPECT_EQ(xfceKeys(custom), (Keys{{{123, command}}, {{124, command}}, {}}));
    // A channel without an xfwm4 group gives nothing, which differs from the built-in keys that
    // xfceDefaults returns.
    EXPECT_EQ(xfceKeys(R"(<channel name="xfce4-keyboard-shortcuts"/>)"), std::nullopt);
    EXPECT_EQ(xfceDefaults(), (Keys{{{123, kControlAlt}}, {{124, kControlAlt}}, {}}));
}

TEST(DesktopSwitchKeysTest, KWinKeysAndItsSlideEffect) {
    // A value has three parts divided by commas, and only the first, the keys in force, counts.
    // Several keys in it are divided by a tab, so the left switch has two. "none" means that no
    // key is set and must not fall back to the default in the second part. The same name under
    // plasmashell belongs to another program.
    const QString shortcuts =
        "[kwin]\n"
        "Switch One Desktop to the Left=Meta+Ctrl+Left\tCtrl+Alt+Left,Meta+Ctrl+Left,Switch\n"
        "Switch One Desktop to the Right=none,Meta+Ctrl+Right,Switch One Desktop to the Right\n"
        "[plasmashell]\nSwitch One Desktop to the Left=Ctrl+F1,,\n";
    EXPECT_EQ(kdeKeys(shortcuts), (Keys{{{123, command | control}, {123, kControlAlt}}, {}, {}}));
    // With no entry at all the defaults apply: Meta+Ctrl with the left and right arrows.
    EXPECT_EQ(kdeKeys(""), (Keys{{{123, command | control}}, {{124, command | control}}, {}}));
    // The slide effect counts as on unless the file turns it off.
    EXPECT_TRUE(kdeSlides(""));
    EXPECT_TRUE(kdeSlides("[Plugins]\nslideEnabled=true\n"));
    EXPECT_FALSE(kdeSlides("[Plugins]\nslideEnabled=false\n"));
}

// Digs the parameters out of the nested maps: 65535, the key code and the modifiers. A missing
// level gives an empty map and in the end an empty list, so a wrong shape shows up as a failed
// comparison.
QVariantList parameters(const QVariantMap& hotKeys, const char* id) {
    return hotKeys.value(id).toMap().value("value").toMap().value("parameters").toList();
}

TEST(DesktopSwitchKeysTest, TheStoreNamesOnlyTheRunningDesktopsOwnKeys) {
    QTemporaryDir dir;
    const QString config = dir.path() + "/config";
    QDir().mkpath(config + "/openbox");
    QFile rc(config + "/openbox/rc.xml");
    ASSERT_TRUE(rc.open(QIODevice::WriteOnly));
    rc.write(R"(<openbox_config><keyboard>
        <keybind key="W-Page_Up"><action name="GoToDesktop"><to>left</to></action></keybind>
        <keybind key="W-Page_Down"><action name="GoToDesktop"><to>right</to></action></keybind>
        </keyboard></openbox_config>)");
    rc.close();
    // Stored in our own file the way the other platform keeps them: never a key here.
    const QString store = dir.path() + "/store.plist";

    // The session name is empty, so the desktop is recognised by the running manager that the
    // function reports.
    LinuxSystemShortcuts openbox(store, nullptr, {},
                                 {"",
                                  config,
                                  "",
                                  [] {
                                      return RunningManager{"Openbox", ""};
                                  },
                                  {}});
    QVariantMap hotKeys = openbox.read();
    EXPECT_EQ(parameters(hotKeys, "79"), (QVariantList{65535, 116, qint64(command)}));
    EXPECT_EQ(parameters(hotKeys, "81"), (QVariantList{65535, 121, qint64(command)}));
    EXPECT_EQ(openbox.desktopSwitching(), (SystemShortcuts::DesktopSwitching{"Openbox", false, false}));

    // The keys swapped at once, the file keeping its size and place: the next read sees them.
    ASSERT_TRUE(rc.open(QIODevice::ReadWrite));
    QByteArray swapped = rc.readAll();
    // The @ keeps the two names apart during the swap. Replacing left by right and then right by
    // left directly would turn both into left.
    swapped.replace("<to>left</to>", "<to>@</to>").replace("<to>right</to>", "<to>left</to>");
    swapped.replace("<to>@</to>", "<to>right</to>");
    // After reading, the position is at the end, so without this the new text would be appended.
    // One name grows by a letter and the other shrinks by one, so the text covers the old one
    // exactly and the file needs no truncating.
    rc.seek(0);
    rc.write(swapped);
    rc.close();
    hotKeys = openbox.read();
    EXPECT_EQ(parameters(hotKeys, "79"), (QVariantList{65535, 121, qint64(command)}));
    EXPECT_EQ(parameters(hotKeys, "81"), (QVariantList{65535, 116, qint64(command)}));

    // Unknown window manager: no key at all, never Ctrl+arrows.
    LinuxSystemShortcuts unknown(store, nullptr, {},
                                 {"",
                                  config,
                                  "",
                                  [] {
                                      return RunningManager{"i3", ""};
                                  },
                                  {}});
    // The Openbox file still lies in the same configuration folder, but i3 is running, so its keys
    // must not be used.
    hotKeys = unknown.read();
    EXPECT_FALSE(hotKeys.value("79").toMap().value("enabled").toBool());
    // The entry is still there, disabled, with 65535 where the key code would be.
    EXPECT_EQ(parameters(hotKeys, "79").value(1).toLongLong(), 65535);
    EXPECT_FALSE(unknown.desktopSwitching().animates);

    // KWin slides, but keeps its keys to itself: they cannot be taken from it.
    LinuxSystemShortcuts kde(store, nullptr, {},
                             {"KDE",
                              config,
                              "",
                              [] {
                                  return RunningManager{"KWin", ""};
                              },
                              {}});
    EXPECT_EQ(kde.desktopSwitching(), (SystemShortcuts::DesktopSwitching{"KDE", true, false}));
}

// GNOME's workspace keybinding schema compiled into a scratch folder, its values in a keyfile there.
class GnomeWorkspaceKeysTest : public test::CompiledSchemaTest {
protected:
    GnomeWorkspaceKeysTest() : CompiledSchemaTest("org.gnome.desktop.wm.keybindings", "gsettings-desktop-schemas") {}
    // Each call gives an independent store on the same keyfile, so one test can hold two of them
    // and let one play another program.
    std::unique_ptr<LinuxSystemShortcuts> open() const {
        return std::make_unique<LinuxSystemShortcuts>(
            scratch() + "/store.plist", nullptr, std::nullopt,
            LinuxSystemShortcuts::DesktopOptions{"GNOME", scratch(), "", nullptr,
                                                 GnomeScreenshotKeys::Options{schemas(), keyfile()}});
    }
};

TEST_F(GnomeWorkspaceKeysTest, GnomesWorkspaceKeysAreTakenOffAndPutBack) {
    auto store = open();
    LinuxSystemShortcuts& gnome = *store;
    // Nothing has been written yet, so these are the schema's default keys.
    const QVariantMap pristine = gnome.read();
    const QVariantMap left = pristine.value("79").toMap();
    EXPECT_TRUE(left.value("enabled").toBool());
    EXPECT_EQ(parameters(pristine, "79"), (QVariantList{65535, 116, qint64(command)}));
    // An action may have several keys. The first fills the parameters, the others are listed here
    // as pairs of key code and modifiers.
    EXPECT_EQ(left.value("alternatives").toList(),
              (QVariantList{QVariant(QVariantList{123, qint64(command | option)}),
                            QVariant(QVariantList{123, kControlAlt})}));
    EXPECT_EQ(gnome.desktopSwitching(), (SystemShortcuts::DesktopSwitching{"GNOME", true}));

    QVariantMap off = pristine;
    // Only the enabled flag changes; the keys stay in the entry.
    for (const char* id : {"79", "81"}) {
        QVariantMap entry = off.value(id).toMap();
        entry.insert("enabled", false);
        off.insert(id, entry);
    }
    gnome.write(off);
    QFile values(keyfile());
    ASSERT_TRUE(values.open(QIODevice::ReadOnly));
    const QByteArray written = values.readAll();
    // Switched off has to be stored as an empty list. Removing the value would not do, as
    // GSettings would then answer with the schema's default keys.
    EXPECT_TRUE(written.contains("switch-to-workspace-left=[]")) << written.toStdString();
    EXPECT_FALSE(gnome.read().value("79").toMap().value("enabled").toBool());

    gnome.write(pristine);
    // The whole map has to come back, alternatives included, not just the first key of each
    // action.
    EXPECT_EQ(gnome.read(), pristine);
}

// The settings store's file is replaced by whoever changes a key (here another program's
// settings): the observer is told each time through the event loop, and the next read has the
// new keys, with nothing asking again in between.
TEST_F(GnomeWorkspaceKeysTest, KeysChangedElsewhereAreToldWithoutAsking) {
    auto gnome = open();
    const QVariantMap pristine = gnome->read();
    int told = 0;
    const Handle observing = gnome->observeChanges([&] { ++told; });
    ASSERT_TRUE(observing.isActive());

    // Plays the other program: a second store that writes to the keyfile the first one observes.
    auto elsewhere = open();
    QVariantMap own = pristine;
    QVariantMap left = own.value("79").toMap();
    // The new key is given as a GTK accelerator; its key code, 18, is what the first round waits
    // for.
    left.insert("accelerators", QStringList{"<Super>1"});
    own.insert("79", left);
    // The second round matters because the first write replaces the file: an observer still tied
    // to the old one would miss every later change.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // Taken before the write, so each round needs news of its own. Only an increase is asked
        // for, as one write may be told more than once.
        const int before = told;
        elsewhere->write(round == 1 ? own : pristine);
        const qint64 keyCode = round == 1 ? 18 : 116;
        // The count is tested first, so gnome reads nothing in this round until it has been told.
        // Being told is not enough either: the read that follows must return the new key.
        EXPECT_TRUE(test::waitFor(
            [&] { return told > before && parameters(gnome->read(), "79").value(1).toLongLong() == keyCode; },
            30000))
            << told - before << " changes told";
    }
}

} // namespace
} // namespace orbel::platform::linuxbackend
