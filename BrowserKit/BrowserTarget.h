#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace orbel::browser {

// A place a link can open in: a browser, or a browser with one of its Chromium profiles.
struct BrowserTarget {
    QUuid id;
    // The browser's application (its desktop entry on Linux).
    QString appPath;
    // A Chromium profile directory name ("Default", "Profile 1"); nullopt for the browser itself.
    std::optional<QString> profile;
    // What the user sees and may edit.
    QString label;

    bool operator==(const BrowserTarget&) const = default;

    // The identity of the application at appPath, asked anew each time; nullopt when the path names
    // no application or it has no identity.
    std::optional<QString> bundleID() const;

    // The application's display name without ".app"; for an application no longer installed, the
    // name of its file (without ".desktop").
    static QString appName(const QString& appPath);
    // The application's display name without ".app" and without a leading maker's name, the
    // default label of a new target: "Google Chrome" gives "Chrome".
    static QString shortName(const QString& appPath);
    // A profile as targets keep it: trimmed of spaces and tabs, an empty one meaning none.
    static std::optional<QString> storedProfile(const std::optional<QString>& profile);
};

// The text without spaces and tabs at either end; a line break is the user's own and stays.
QString trimmedOfBlanks(const QString& text);

} // namespace orbel::browser
