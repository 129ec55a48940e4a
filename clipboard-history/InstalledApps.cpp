/*
 * Looks an application up by its identity in the workspace and falls back when it is not found, so
 * an entry from a removed application can still be labelled.
 */
#include "InstalledApps.h"

#include "AppSettings.h"

#include "Platform/Services.h"
#include "Platform/Workspace.h"

namespace orbel::ambrix {

QIcon appIcon(const std::optional<QString>& bundleID) {
    if (!bundleID)
        return {};
    auto& workspace = platform::service<platform::Workspace>();
    const auto path = workspace.applicationPath(*bundleID);
    return path ? workspace.icon(*path) : QIcon();
}

QString appName(const QString& bundleID) {
    auto& workspace = platform::service<platform::Workspace>();
    if (const auto path = workspace.applicationPath(bundleID)) {
        // An application that is found but has no display name also falls through to the table
        // below.
        if (auto name = workspace.displayName(*path))
            return *name;
    }
    const auto& known = AppSettings::knownAppNames();
    const auto it = known.find(bundleID);
    return it != known.end() ? it->second : bundleID;
}

} // namespace orbel::ambrix
