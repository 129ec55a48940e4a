#pragma once

#include "OrbelCore/ToolInfo.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orbel {

namespace platform {
class PreferenceSuite;
}

// The former stand-alone applications some tools replace: their settings and data are copied
// over once, only into empty targets, so nothing the user already has is overwritten.
class LegacyApps {
public:
    LegacyApps() = delete;

    struct App {
        QString bundleID;
        QString toolName;
        bool operator==(const App&) const = default;

        // Asks every running instance to quit; a polite request, nothing is forced.
        void quit() const;
        // Shows the installed application selected in a file-manager window; nothing when it
        // is not installed.
        void revealInFinder() const;
        bool isRunning() const;
        // Where it is installed; nullopt when it is not.
        std::optional<QString> applicationPath() const;
        // Its installed name without ".app", else the bundle id itself.
        QString displayName() const;
    };

    // Runs at each launch before any tool starts; each tool's import is done once.
    // The flags "imported.<id>" live in the application's standard suite.
    static void importIfNeeded(platform::PreferenceSuite& standard, const std::vector<ToolInfo>& tools);
    // Copies the former folder's items into the tool's data folder when that folder is empty.
    // False when some item could not be copied.
    static bool copyData(const QString& sourceName, const QString& targetName);
    static std::vector<App> apps(const std::vector<ToolInfo>& tools);

private:
    static bool importSettings(const ToolInfo& info);
    // The names of the items that could not be copied.
    static QStringList copyItems(const QString& sourceName, const QString& targetName, bool resuming);
};

} // namespace orbel
