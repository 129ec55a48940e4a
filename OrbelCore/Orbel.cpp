#include "Orbel.h"

#include "HotKeyCenter.h"
#include "Platform/AppInfo.h"
#include "Platform/FileSystem.h"
#include "Platform/Services.h"

namespace orbel {

namespace {
constexpr auto kFallbackBundleID = "br.com.tavrin.orbel";

std::optional<bool>& languageChoice() {
    static std::optional<bool> choice;
    return choice;
}

Orbel::OpenSettingsHandler& settingsHandler() {
    static Orbel::OpenSettingsHandler handler;
    return handler;
}
} // namespace

const QString Orbel::name = QStringLiteral("Tavrin Orbel");

QString Orbel::bundleID() {
    const QString id = platform::service<platform::AppInfo>().bundleIdentifier();
    return id.isEmpty() ? QString(kFallbackBundleID) : id;
}

bool Orbel::isDebugBuild() {
    return bundleID().endsWith(".debug");
}

bool Orbel::prefersPortuguese() {
    auto& choice = languageChoice();
    if (!choice) {
        const QStringList languages = platform::service<platform::AppInfo>().preferredLanguages();
        choice = !languages.isEmpty() && languages.first().startsWith("pt");
    }
    return *choice;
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

std::shared_ptr<platform::PreferenceSuite> Orbel::defaults(const QString& toolId) {
    auto& preferences = platform::service<platform::Preferences>();
    if (auto suite = preferences.suite(defaultsDomain(toolId)))
        return suite;
    return preferences.standard();
}

std::shared_ptr<platform::PreferenceSuite> Orbel::standardDefaults() {
    return platform::service<platform::Preferences>().standard();
}

QString Orbel::supportDirectory() {
    const QString root = platform::service<platform::FileSystem>().applicationSupportDirectory();
    return root + "/" + (isDebugBuild() ? "Tavrin Orbel Debug" : "Tavrin Orbel");
}

QString Orbel::dataDirectory(const QString& folderName) {
    const QString path = supportDirectory() + "/" + folderName;
    platform::service<platform::FileSystem>().makeDirectories(path);
    return path;
}

QString Orbel::displayPath(const QString& path) {
    return platform::service<platform::FileSystem>().abbreviatingWithTilde(path);
}

void Orbel::setOpenSettingsHandler(OpenSettingsHandler handler) {
    settingsHandler() = std::move(handler);
}

void Orbel::openSettings(const std::optional<QString>& toolId) {
    if (const auto& handler = settingsHandler())
        handler(toolId);
}

void Orbel::resetProcessState() {
    languageChoice().reset();
    settingsHandler() = nullptr;
    HotKeyCenter::resetShared();
}

} // namespace orbel
