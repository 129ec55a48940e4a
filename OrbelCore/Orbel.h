#pragma once

#include <QString>

namespace orbel {

// Application-wide answers every tool relies on, read from the platform services each time.
class Orbel {
public:
    Orbel() = delete;

    static const QString name;
    static QString bundleID();
    static bool isDebugBuild();
    // Whether the user's first preferred language is Portuguese (the platform reads the list
    // once, at start-up).
    static bool prefersPortuguese();
    static QString localized(const QString& en, const QString& pt);
    static QString version();

    // The name of the tool's own suite, "<bundleID>.<toolId>".
    static QString defaultsDomain(const QString& toolId);

    // "<Application Support>/Tavrin Orbel" ("Tavrin Orbel Debug" for a debug build); not created here.
    static QString supportDirectory();
    // A named folder under the support directory, created on demand (never a link: one in its place
    // or the support directory's is set aside); its path even if creation failed.
    static QString dataDirectory(const QString& folderName);
    static QString displayPath(const QString& path);
};

} // namespace orbel
