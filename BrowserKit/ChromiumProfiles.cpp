/*
 * Turns a browser's desktop-file identity into the folder that holds its profiles, and reads one
 * profile's display name and picture from there. A caller resolves the folder with dataFolder and
 * hands it to read with a profile folder name; read looks the name up in the JSON of Local State,
 * then tries picture files in the profile's own folder. Nothing is kept between calls.
 */
#include "ChromiumProfiles.h"

#include "Platform/FileSystem.h"
#include "Platform/Services.h"
#include "Platform/TextBounds.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

namespace orbel::browser::ChromiumProfiles {

namespace {

struct KnownBrowser {
    const char* identity;
    // Below the configuration folder, or below the Flatpak's own one.
    const char* folder;
    bool flatpak;
};

// Desktop-file ids of the Debian packages and the Flatpaks of each browser.
constexpr KnownBrowser kKnownBrowsers[] = {
    {"google-chrome", "google-chrome", false},
    {"google-chrome-beta", "google-chrome-beta", false},
    {"google-chrome-unstable", "google-chrome-unstable", false},
    {"chromium", "chromium", false},
    {"chromium-browser", "chromium", false},
    {"brave-browser", "BraveSoftware/Brave-Browser", false},
    {"vivaldi-stable", "vivaldi", false},
    {"microsoft-edge", "microsoft-edge", false},
    {"microsoft-edge-beta", "microsoft-edge-beta", false},
    {"microsoft-edge-dev", "microsoft-edge-dev", false},
    {"opera", "opera", false},
    {"com.google.Chrome", "google-chrome", true},
    {"com.google.ChromeDev", "google-chrome-unstable", true},
    {"org.chromium.Chromium", "chromium", true},
    {"com.brave.Browser", "BraveSoftware/Brave-Browser", true},
    {"com.vivaldi.Vivaldi", "vivaldi", true},
    {"com.microsoft.Edge", "microsoft-edge", true},
    {"com.opera.Opera", "opera", true},
};

// The "info_cache" object of the folder's Local State; nullopt when the file does not read.
std::optional<QJsonObject> profileInfoCache(const QString& dataFolder) {
    const auto contents = platform::service<platform::FileSystem>().read(dataFolder + "/Local State");
    if (!contents)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*contents);
    if (!document.isObject() || !document.object().value("profile").isObject())
        return std::nullopt;
    // A missing "info_cache" gives an empty object, not nullopt: the file did read, it just has no
    // entries.
    return document.object().value("profile").toObject().value("info_cache").toObject();
}

} // namespace

std::optional<QString> dataFolder(const QString& identity, const QString& configHome, const QString& home) {
    for (const KnownBrowser& browser : kKnownBrowsers) {
        if (identity != QLatin1String(browser.identity))
            continue;
        // With the home folder "/home/u", "com.brave.Browser" gives
        // "/home/u/.var/app/com.brave.Browser/config/BraveSoftware/Brave-Browser"; configHome
        // plays no part here.
        if (browser.flatpak)
            return home + "/.var/app/" + identity + "/config/" + browser.folder;
        return configHome + "/" + browser.folder;
    }
    return std::nullopt;
}

// An empty name would stand for the folder itself and ".." for its parent; a NUL could cut the
// path short where it is passed on as a C string.
bool isSingleComponent(const QString& name) {
    return !name.isEmpty() && name != "." && name != ".." && !name.contains(u'/') && !name.contains(u'\\') &&
           !name.contains(QChar(0));
}

std::optional<Info> read(const QString& dataFolder, const QString& profile) {
    if (!isSingleComponent(profile))
        return std::nullopt;
    const auto cache = profileInfoCache(dataFolder);
    if (!cache)
        return std::nullopt;
    Info info;
    // A profile without an entry gives an empty object, so the lookups below yield empty strings.
    // The result is then an Info without a name, not nullopt, and ProfileCache::refresh takes it
    // as read and drops the stored name.
    const QJsonObject entry = cache->value(profile).toObject();
    if (const QString name = entry.value("name").toString(); !name.isEmpty())
        info.name = platform::boundedText(name);

    // Order matters: the file named by the profile's entry comes before the fixed names, and the
    // first one that decodes wins.
    QStringList candidates;
    // Another program's file names a file: only one inside the profile's folder is taken.
    if (const QString gaia = entry.value("gaia_picture_file_name").toString(); isSingleComponent(gaia))
        candidates << gaia;
    candidates << "Google Profile Picture.png"
               << "Edge Profile Picture.png";
    for (const QString& candidate : candidates) {
        const auto bytes =
            platform::service<platform::FileSystem>().read(dataFolder + "/" + profile + "/" + candidate);
        // Decoding is just a test; the file's own bytes are handed on unchanged.
        if (bytes && !QImage::fromData(*bytes).isNull()) {
            info.picture = *bytes;
            break;
        }
    }
    return info;
}

} // namespace orbel::browser::ChromiumProfiles
