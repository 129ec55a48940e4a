/*
 * Answers questions of identity, language, version and folders by asking the platform services on
 * each call, with nothing cached. The bundle identifier is the root of several answers: its suffix
 * decides whether this is a debug build, which in turn picks the support folder that data folders
 * are made under.
 */
#include "Orbel.h"

#include "Platform/AppInfo.h"
#include "Platform/FileSystem.h"
#include "Platform/Services.h"

namespace orbel {

namespace {
constexpr auto kFallbackBundleID = "br.com.tavrin.orbel";
} // namespace

const QString Orbel::name = QStringLiteral("Tavrin Orbel");

QString Orbel::bundleID() {
    const QString id = platform::service<platform::AppInfo>().bundleIdentifier();
    // The fallback has no ".debug" suffix, so a process without an identifier counts as a release
    // build.
    return id.isEmpty() ? QString(kFallbackBundleID) : id;
}

bool Orbel::isDebugBuild() {
    return bundleID().endsWith(".debug");
}

bool Orbel::prefersPortuguese() {
    const QStringList languages = platform::service<platform::AppInfo>().preferredLanguages();
    // A prefix match: "pt", "pt-BR" and "pt-PT" all count, and an empty list means English.
    return !languages.isEmpty() && languages.first().startsWith("pt");
}

QString Orbel::localized(const QString& en, const QString& pt) {
    return prefersPortuguese() ? pt : en;
}

QString Orbel::version() {
    const auto version = platform::service<platform::AppInfo>().shortVersion();
    return version ? *version : QString("dev");
}

QString Orbel::defaultsDomain(const QString& toolId) {
    return bundleID() + "." + toolId;
}

QString Orbel::supportDirectory() {
    const QString root = platform::service<platform::FileSystem>().applicationSupportDirectory();
    return root + "/" + (isDebugBuild() ? "Tavrin Orbel Debug" : "Tavrin Orbel");
}

QString Orbel::dataDirectory(const QString& folderName) {
    const QString path = supportDirectory() + "/" + folderName;
    platform::service<platform::FileSystem>().makeOwnDirectory(path);
    return path;
}

QString Orbel::displayPath(const QString& path) {
    return platform::service<platform::FileSystem>().abbreviatingWithTilde(path);
}

} // namespace orbel
