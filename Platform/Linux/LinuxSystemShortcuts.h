#pragma once

#include "../Log.h"
#include "../Shared/FilePreferenceStore.h"
#include "../SystemShortcuts.h"
#include "DesktopSwitchKeys.h"
#include "FileChangeWatch.h"
#include "GnomeScreenshotKeys.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace orbel::platform {
class Scheduler;
}

namespace orbel::platform::linuxbackend {

// The desktop's screenshot shortcuts. Where GNOME is the running desktop and its keybinding
// schema exists, the screen, area and window hot keys (28, 30, 184) are GNOME Shell's
// "screenshot", "show-screenshot-ui" and "screenshot-window" keys; every other hot key, and all of
// them elsewhere, live in a property list of ours that keeps the dictionary exactly as written.
// A screenshot hot key found in neither reads as switched off, naming no key: this desktop has
// none. Elsewhere the desktop is described as it is: openbox's own bindings on Print are read
// from its rc.xml.
// The desktop-switch hot keys (79 left, 81 right) are always the running desktop's own: GNOME's
// workspace keys through GSettings (written back on take-over), openbox's rc.xml, xfwm4's
// keyboard shortcuts and KWin's global shortcuts (read only); none elsewhere. Never a key of
// our own choosing.
class LinuxSystemShortcuts : public SystemShortcuts {
public:
    // Where the running desktop keeps its settings.
    struct DesktopOptions {
        // XDG_CURRENT_DESKTOP.
        QString currentDesktop;
        // $XDG_CONFIG_HOME, and the system's configuration folder (/etc/xdg); empty reads none.
        QString configHome;
        QString systemConfig;
        // The window manager running (asked once, at the first use); none when not given.
        std::function<desktopkeys::RunningManager()> manager;
        // Where GNOME's workspace keys are; the defaults are the desktop's own.
        GnomeScreenshotKeys::Options gnome;
    };

    // How the running desktop is found out; asked on the main thread.
    struct Desktop {
        // The running window manager's own name ("Openbox").
        std::function<QString()> windowManager;
        // Reads the desktop's files off the main thread; without one they are read at once.
        std::shared_ptr<Scheduler> scheduler;
        // openbox's rc.xml; empty to look where openbox does.
        QString openboxConfig;
    };

    // `gnome` is where GNOME's keys are, absent where GNOME is not the running desktop.
    LinuxSystemShortcuts(QString file, std::shared_ptr<Log> log,
                         std::optional<GnomeScreenshotKeys::Options> gnome = std::nullopt,
                         Desktop desktop = {});
    // `switching` is where the running desktop keeps its desktop-switch keys.
    LinuxSystemShortcuts(QString file, std::shared_ptr<Log> log,
                         std::optional<GnomeScreenshotKeys::Options> gnome, DesktopOptions switching,
                         Desktop desktop = {});
    ~LinuxSystemShortcuts() override;

    QVariantMap read() override;
    void write(const QVariantMap& hotKeys) override;
    DesktopSwitching desktopSwitching() override;
    // Told by the kernel's notifications on the files read so far and, on GNOME, on the file of
    // its settings store; inactive where that store keeps no file.
    Handle observeChanges(std::function<void()> changed) override;
    bool windowManagerBinds(std::uint16_t keyCode, ModifierFlags modifiers) override;
    void describeDesktop(std::function<void(SystemShortcuts::Desktop)> done) override;

    bool usesDesktopKeys() const { return m_gnome != nullptr; }

    // A GNOME accelerator ("<Shift><Super>4", "<Alt>Print") as [key code, modifier bits]; key
    // code 65535 for a key the tool's shortcuts cannot name.
    static std::pair<qint64, qint64> parseAccelerator(const QString& accelerator);
    // Whether $XDG_CURRENT_DESKTOP ("ubuntu:GNOME") names GNOME.
    static bool isGnome(const QString& currentDesktop);

private:
    QVariantMap desktopEntry(int hotKey, const char* name) const;
    static void writeDesktopEntry(GnomeScreenshotKeys& keys, const char* name, const QVariant& entry);

    desktopkeys::Desktop desktop();
    // The keys the running desktop's window manager binds, read from its settings.
    desktopkeys::Keys desktopKeys();
    // The desktop's keys for one side, as a hot key entry.
    QVariantMap switchEntry(const std::vector<desktopkeys::Key>& keys) const;
    void readSwitchKeys(QVariantMap& hotKeys);
    QByteArray readConfig(const QString& path) const;
    // The files GNOME's settings in use are kept in; an empty name for a store without one.
    QStringList settingsStoreFiles();

    // Our stored dictionary as last read.
    QVariantMap loadDomain();
    // Drops what was read of the files when any of them changed since.
    void forgetChangedFiles() const;

    // The files as last read (empty where there is none), and our stored dictionary: read again
    // only once the kernel tells of a change.
    mutable FileChangeWatch m_files;
    mutable std::map<QString, QByteArray> m_configs;
    mutable std::optional<QVariantMap> m_domain;
    FilePreferenceStore m_file;
    std::unique_ptr<GnomeScreenshotKeys> m_gnome;
    DesktopOptions m_desktopOptions;
    std::optional<desktopkeys::Desktop> m_desktop;
    std::optional<desktopkeys::RunningManager> m_manager;
    // GNOME's workspace keys, opened only on GNOME.
    std::unique_ptr<GnomeScreenshotKeys> m_workspaceKeys;
    // How the desktop's own screenshot bindings are found out.
    Desktop m_described;
};

} // namespace orbel::platform::linuxbackend
