#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace orbel::platform::linuxbackend {

// The keys each desktop moves one desktop to the left and to the right with, read from its own
// settings files. Key codes are macOS virtual key codes, modifiers the NS bits.
namespace desktopkeys {

struct Key {
    qint64 keyCode = 0;
    qint64 modifiers = 0;
    friend bool operator==(const Key&, const Key&) = default;
};

struct Keys {
    std::vector<Key> left;
    std::vector<Key> right;
    // Every other key the window manager binds itself, whatever it does (openbox's rc.xml).
    std::vector<Key> others;
    friend bool operator==(const Keys&, const Keys&) = default;
};

enum class Desktop { unknown, gnome, kde, xfce, openbox };

// The desktop from XDG_CURRENT_DESKTOP ("ubuntu:GNOME"), else from the window manager's own
// name (_NET_WM_NAME of its check window: "Openbox", "Xfwm4", "KWin", "GNOME Shell").
Desktop identify(const QString& currentDesktop, const QString& windowManager);
// Its name as users know it; empty for unknown.
QString displayName(Desktop desktop);

// A key name as the desktops write it ("Left", "Page_Up", "a", "F4") as a macOS key code; nullopt
// for a key without one.
std::optional<qint64> macKeyCode(const QString& name);

// "C-A-Left", openbox's way.
std::optional<Key> parseOpenboxKey(const QString& key);
// The top-level keybinds of an rc.xml whose action goes to the desktop on the left or right
// (GoToDesktop with "left"/"right", or the older DesktopLeft/DesktopRight), and in `others` every
// other top-level keybind's key; nullopt when the text is no openbox configuration.
std::optional<Keys> openboxKeys(const QByteArray& rcXml);

// "<Primary><Alt>Left", GTK's way (GNOME and Xfce): the key's name and the modifier bits.
std::pair<QString, qint64> splitGtkAccelerator(const QString& accelerator);
std::optional<Key> parseGtkAccelerator(const QString& accelerator);
// xfwm4's "left_workspace_key" and "right_workspace_key" in xfce4-keyboard-shortcuts.xml (its
// custom set); nullopt when the file has no custom set of xfwm4's.
std::optional<Keys> xfceKeys(const QByteArray& xml);
// xfwm4's keys when nobody changed them: Ctrl+Alt+← and Ctrl+Alt+→.
Keys xfceDefaults();

// "Meta+Ctrl+Left", Qt's way (KDE).
std::optional<Key> parseQtKey(const QString& key);
// KWin's "Switch One Desktop to the Left/Right" in kglobalshortcutsrc, its defaults
// (Meta+Ctrl+←/→) where the file does not name them.
Keys kdeKeys(const QString& kglobalshortcutsrc);
// Whether KWin's slide effect is on in kwinrc (it is unless switched off).
bool kdeSlides(const QString& kwinrc);

// What the window manager running on this X display calls itself, and openbox's configuration
// file in use (_OB_CONFIG_FILE); empty without X11 or when it does not say.
struct RunningManager {
    QString name;
    QString openboxConfig;
};
RunningManager runningManager();

} // namespace desktopkeys

} // namespace orbel::platform::linuxbackend
