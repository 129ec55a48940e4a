#pragma once

#include "Platform/Preferences.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orbel {

// Application-wide services every tool relies on.
class Orbel {
public:
    Orbel() = delete;

    static const QString name;
    static QString bundleID();
    static bool isDebugBuild();
    // Whether the user's first preferred language is Portuguese; decided once per process.
    static bool prefersPortuguese();
    static QString localized(const QString& en, const QString& pt);
    static QString version();

    // The tool's own suite "<bundleID>.<toolId>", or the standard suite when that cannot be opened.
    static std::shared_ptr<platform::PreferenceSuite> defaults(const QString& toolId);
    static QString defaultsDomain(const QString& toolId);
    // The application's own settings (flags, panel layout, Dock mode).
    static std::shared_ptr<platform::PreferenceSuite> standardDefaults();

    // "<Application Support>/Tavrin Orbel" ("Tavrin Orbel Debug" for a debug build); not created here.
    static QString supportDirectory();
    // A named folder under the support directory, created on demand; its path even if creation failed.
    static QString dataDirectory(const QString& folderName);
    static QString displayPath(const QString& path);

    using OpenSettingsHandler = std::function<void(const std::optional<QString>& toolId)>;
    static void setOpenSettingsHandler(OpenSettingsHandler handler);
    // Opens the settings window on the tool's page (the general page for nullopt) once the shell is up.
    static void openSettings(const std::optional<QString>& toolId = std::nullopt);

    // Forgets the process-wide choices (language, settings handler, hot-key center); for a fresh
    // simulated platform.
    static void resetProcessState();
};

} // namespace orbel
