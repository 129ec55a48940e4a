#pragma once

#include "../Log.h"
#include "../Shared/FilePreferenceStore.h"
#include "../SystemShortcuts.h"
#include "GnomeScreenshotKeys.h"

#include <memory>

namespace orbel::platform::linuxbackend {

// The desktop's screenshot shortcuts. Where GNOME Shell's keybinding schema exists, the screen,
// area and window hot keys (28, 30, 184) are its "screenshot", "show-screenshot-ui" and
// "screenshot-window" keys; every other hot key, and all of them elsewhere, live in a property
// list of ours that keeps the dictionary exactly as written. A screenshot hot key found in
// neither reads as switched off, naming no key: this desktop has none.
class LinuxSystemShortcuts : public SystemShortcuts {
public:
    LinuxSystemShortcuts(QString file, std::shared_ptr<Log> log,
                         const GnomeScreenshotKeys::Options& gnome = {});
    ~LinuxSystemShortcuts() override;

    QVariantMap read() override;
    void write(const QVariantMap& hotKeys) override;

    bool usesDesktopKeys() const { return m_gnome != nullptr; }

    // A GNOME accelerator ("<Shift><Super>4") as [key code, modifier bits]; key code 65535 when
    // the key has no macOS counterpart (Print).
    static std::pair<qint64, qint64> parseAccelerator(const QString& accelerator);

private:
    QVariantMap desktopEntry(int hotKey, const char* name) const;
    void writeDesktopEntry(const char* name, const QVariant& entry);

    FilePreferenceStore m_file;
    std::unique_ptr<GnomeScreenshotKeys> m_gnome;
};

} // namespace orbel::platform::linuxbackend
