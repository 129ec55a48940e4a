/*
 * Answers lookups of profile names and pictures from our own copies: names in one preferences map,
 * pictures as files, both under a key made from the target. refresh fills them in three steps: it
 * collects jobs, reads the browsers' folders in the background, then applies the readings in a
 * second callback. The background step works on copied jobs and a shared list and touches no
 * member. picture loads files into m_memory on demand, and refresh drops the entries it replaces
 * so that the next lookup decodes the new file.
 */
#include "ProfileCache.h"

#include "BrowserInfo.h"
#include "BrowserTarget.h"
#include "ChromiumProfiles.h"
#include "OrbelCore/AppContext.h"
#include "OrbelCore/Orbel.h"
#include "Platform/AppInfo.h"
#include "Platform/FileSystem.h"
#include "Platform/Preferences.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <QDir>

namespace orbel::browser {

namespace {

// A profile picture is a small avatar; a larger file in the cache is none of ours.
constexpr qint64 kMaxPictureFileBytes = 16LL * 1024 * 1024;

// '_' is neither letter nor digit, so it is escaped too ("a_b" becomes "a_5f_b"); left bare, it
// could be mistaken for the start of an escape. Path separators are escaped as well, which lets
// the result serve as a file name.
QString escapedPart(const QString& text, bool keepHyphen) {
    QString escaped;
    for (const QChar c : text) {
        if (c.isLetterOrNumber() || c == u'.' || (keepHyphen && c == u'-'))
            escaped += c;
        else
            escaped += QStringLiteral("_%1_").arg(c.unicode(), 0, 16);
    }
    return escaped;
}

QString configurationHome() {
    const auto configured = platform::service<platform::AppInfo>().environment("XDG_CONFIG_HOME");
    // A relative value is ignored, as the XDG convention asks, and the default is used.
    if (configured && QDir::isAbsolutePath(*configured))
        return *configured;
    return platform::service<platform::FileSystem>().homeDirectory() + "/.config";
}

struct Job {
    QString key;
    QString dataFolder;
    QString profile;
};

struct Reading {
    QString key;
    QString dataFolder;
    std::optional<ChromiumProfiles::Info> info;
};

// All or nothing: a single value that is no string discards the whole map. An absent or
// differently typed preference also gives an empty one.
std::map<QString, QString> storedNames(const platform::PreferenceSuite& defaults) {
    std::map<QString, QString> names;
    const QVariant value = defaults.object(ProfileCache::kNamesKey);
    if (value.typeId() != QMetaType::QVariantMap)
        return names;
    const QVariantMap map = value.toMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it.value().typeId() != QMetaType::QString)
            return {};
        names[it.key()] = it.value().toString();
    }
    return names;
}

} // namespace

ProfileCache::ProfileCache(AppContext& context)
    : m_defaults(context.defaults(kToolId)), m_folder(Orbel::dataDirectory(QStringLiteral("Perfis"))) {}

ProfileCache::~ProfileCache() {
    *m_alive = false;
}

// "google-chrome" with "Profile 1" gives "google_2d_chrome-Profile_20_1". A target without a
// profile or an identity has no key, and so no stored name or picture.
std::optional<QString> ProfileCache::key(const BrowserTarget& target) {
    const auto identity = target.bundleID();
    if (!target.profile || !identity)
        return std::nullopt;
    // The identity keeps no bare '-', so the first one always separates it from the profile.
    return escapedPart(*identity, false) + "-" + escapedPart(*target.profile, true);
}

QString ProfileCache::picturePath(const QString& key) const {
    return m_folder + "/" + key + ".png";
}

std::optional<QImage> ProfileCache::picture(const BrowserTarget& target) {
    const auto cacheKey = key(target);
    if (!cacheKey)
        return std::nullopt;
    if (auto it = m_memory.find(*cacheKey); it != m_memory.end())
        return it->second;
    auto& files = platform::service<platform::FileSystem>();
    files.makeOwnDirectory(m_folder);
    const auto bytes = files.readOwn(picturePath(*cacheKey), kMaxPictureFileBytes);
    QImage image = bytes ? QImage::fromData(*bytes) : QImage();
    // A miss is not remembered, so the file is tried again on the next call.
    if (image.isNull())
        return std::nullopt;
    m_memory[*cacheKey] = image;
    return image;
}

std::optional<QString> ProfileCache::name(const BrowserTarget& target) const {
    const auto cacheKey = key(target);
    if (!cacheKey)
        return std::nullopt;
    const auto names = storedNames(*m_defaults);
    const auto it = names.find(*cacheKey);
    if (it == names.end())
        return std::nullopt;
    return it->second;
}

bool ProfileCache::allowed() const {
    return m_defaults->boolValue(kAllowedKey);
}

void ProfileCache::refresh(const std::vector<BrowserTarget>& targets,
                           std::function<void(const RefreshResult&)> done) {
    const QString configHome = configurationHome();
    const QString home = platform::service<platform::FileSystem>().homeDirectory();
    std::vector<Job> jobs;
    for (const BrowserTarget& target : targets) {
        const auto identity = target.bundleID();
        const auto cacheKey = key(target);
        const auto folder =
            identity ? ChromiumProfiles::dataFolder(*identity, configHome, home) : std::nullopt;
        // A key exists only when the target has a profile, which makes the dereference of
        // target.profile valid.
        if (cacheKey && folder)
            jobs.push_back({*cacheKey, *folder, *target.profile});
    }
    // With nothing to read, done runs before refresh returns.
    if (jobs.empty()) {
        if (done)
            done({});
        return;
    }
    // Filled by the first closure and read by the second, which therefore must not start until the
    // first has finished.
    auto readings = std::make_shared<std::vector<Reading>>();
    platform::service<platform::Scheduler>().background(
        [jobs, readings] {
            for (const Job& job : jobs)
                readings->push_back(
                    {job.key, job.dataFolder, ChromiumProfiles::read(job.dataFolder, job.profile)});
        },
        [this, alive = m_alive, readings, done] {
            // This check has to come before any use of a member: the cache may be gone by now,
            // while the captured flag is kept alive by its own shared pointer.
            if (!*alive)
                return;
            // Starting from the stored names keeps the entries of targets outside this refresh,
            // since the whole map is replaced below.
            auto names = storedNames(*m_defaults);
            auto& files = platform::service<platform::FileSystem>();
            RefreshResult result;
            for (const auto& [cacheKey, dataFolder, info] : *readings) {
                // A profile that could not be read keeps its earlier name and picture.
                if (!info) {
                    if (!result.unreadFolders.contains(dataFolder))
                        result.unreadFolders << dataFolder;
                    continue;
                }
                // Here the profile did read, so a name or picture it lacks is removed from our
                // copies too.
                if (info->name)
                    names[cacheKey] = *info->name;
                else
                    names.erase(cacheKey);
                m_memory.erase(cacheKey);
                files.makeOwnDirectory(m_folder);
                if (info->picture)
                    files.writeAtomically(picturePath(cacheKey), *info->picture);
                else
                    files.remove(picturePath(cacheKey));
                result.anyRead = true;
            }
            QVariantMap stored;
            for (const auto& [cacheKey, name] : names)
                stored.insert(cacheKey, name);
            m_defaults->set(kNamesKey, stored);
            // A refresh that read nothing leaves the flag as it was, so one earlier success keeps
            // counting.
            if (result.anyRead)
                m_defaults->set(kAllowedKey, true);
            if (done)
                done(result);
        });
}

} // namespace orbel::browser
