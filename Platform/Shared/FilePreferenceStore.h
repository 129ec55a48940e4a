#pragma once

#include "../Log.h"
#include "../Preferences.h"

#include <functional>

namespace orbel::platform {

// The largest settings file read: far above any real domain, far below what would fill the memory.
inline constexpr qint64 kMaxPreferencesFileBytes = 8LL * 1024 * 1024;

// One XML property list per domain on disk, written atomically. A file that cannot be read
// as a property list (or is no regular file, or a link, or larger than kMaxPreferencesFileBytes)
// is renamed aside (never overwritten) and the domain starts empty.
class FilePreferenceStore : public PreferenceStore {
public:
    using LogFn = std::function<void(const QString&)>;

    FilePreferenceStore(QString path, LogFn log);

    QVariantMap load() override;
    bool save(const QVariantMap& values) override;
    std::optional<QString> setAside() const override { return m_setAside; }

    const QString& path() const { return m_path; }

private:
    QString m_path;
    LogFn m_log;
    bool m_loggedWriteFailure = false;
    bool m_keepBadFile = false;
    std::optional<QString> m_setAside;
};

} // namespace orbel::platform
