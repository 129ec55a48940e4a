#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace orbel {
class AppContext;
}

namespace orbel::platform {
class PreferenceSuite;
}

namespace orbel::browser {

struct BrowserTarget;

// Our copies of the profiles' names ("profileNames" in the router's suite) and pictures
// ("<key>.png" in the data folder "Perfis"), so that targets show as the user knows them even
// when the browsers' folders cannot be read. The program's one cache is
// context.model<ProfileCache>(). Main thread only.
class ProfileCache {
public:
    static constexpr char kNamesKey[] = "profileNames";
    static constexpr char kAllowedKey[] = "profilesAllowed";

    explicit ProfileCache(AppContext& context);
    ~ProfileCache();
    ProfileCache(const ProfileCache&) = delete;
    ProfileCache& operator=(const ProfileCache&) = delete;

    // The target's key: its application's identity and its profile, each character outside
    // letters, digits and '.' (and '-' in the profile) written as "_<hex>_", so no two targets share one.
    static std::optional<QString> key(const BrowserTarget& target);

    std::optional<QImage> picture(const BrowserTarget& target);
    std::optional<QString> name(const BrowserTarget& target) const;
    // Whether a refresh once read a profile.
    bool allowed() const;

    struct RefreshResult {
        bool anyRead = false;
        // The browsers' data folders whose profiles could not be read, each once.
        QStringList unreadFolders;
    };
    // Reads every profile target's name and picture off the main thread, stores what was read
    // and reports on the main thread what could and could not be read.
    void refresh(const std::vector<BrowserTarget>& targets,
                 std::function<void(const RefreshResult&)> done = {});

private:
    QString picturePath(const QString& key) const;

    std::shared_ptr<platform::PreferenceSuite> m_defaults;
    QString m_folder;
    std::map<QString, QImage> m_memory;
    // Cleared on destruction, so a refresh still reading applies nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orbel::browser
