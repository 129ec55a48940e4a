#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace orbel::platform::linuxbackend {

// GNOME Shell's screenshot keys (schema org.gnome.shell.keybindings) through GSettings. The
// schema is looked up before it is opened, so a desktop without it never aborts the program.
class GnomeScreenshotKeys {
public:
    // The three keys, by the symbolic hot key each stands for.
    struct Key {
        int hotKey;
        const char* name;
    };
    static constexpr Key kKeys[] = {
        {28, "screenshot"}, {30, "show-screenshot-ui"}, {184, "screenshot-window"}};

    struct Options {
        // Where to find the compiled schema; empty for the desktop's own schema folders.
        QString schemaFolder;
        // A keyfile to keep the values in; empty for the desktop's own settings backend.
        QString keyfile;
    };
    // Nullptr when the desktop has no such schema, or no settings store the desktop reads.
    static std::unique_ptr<GnomeScreenshotKeys> open(const Options& options);
    // The same over another keybinding schema of GNOME's, holding every one of `keys`.
    static std::unique_ptr<GnomeScreenshotKeys> open(const Options& options, const char* schema,
                                                     const std::vector<const char*>& keys);
    // Mutter's workspace keys (org.gnome.desktop.wm.keybindings).
    static constexpr char kWorkspaceSchema[] = "org.gnome.desktop.wm.keybindings";
    static constexpr char kWorkspaceLeft[] = "switch-to-workspace-left";
    static constexpr char kWorkspaceRight[] = "switch-to-workspace-right";
    ~GnomeScreenshotKeys();

    // The key's accelerators ("<Shift>Print"); empty when switched off.
    QStringList accelerators(const char* name) const;
    bool isDefault(const char* name) const;
    void set(const char* name, const QStringList& accelerators);
    // Back to the desktop's default.
    void reset(const char* name);
    // Waits until what was set has reached the backend.
    void sync();
    // The file the values are kept in, replaced on each change (see gsettingsStoreFile).
    QString storeFile() const;

private:
    struct Private;
    explicit GnomeScreenshotKeys(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

} // namespace orbel::platform::linuxbackend
