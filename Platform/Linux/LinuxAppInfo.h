#pragma once

#include "../AppInfo.h"

namespace orbel::platform::linuxbackend {

class LinuxAppInfo : public AppInfo {
public:
    LinuxAppInfo();

    QString bundleIdentifier() const override;
    std::optional<QString> shortVersion() const override;
    qint64 processId() const override;
    QStringList preferredLanguages() const override;
    int osMajorVersion() const override;
    std::optional<QString> environment(const QString& name) const override;
    bool isDarkAppearance() const override;

private:
    // Read once: a language change takes effect at the next start.
    QStringList m_preferredLanguages;
};

} // namespace orbel::platform::linuxbackend
