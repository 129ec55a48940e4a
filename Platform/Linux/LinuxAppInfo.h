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
    // The system's languages as Qt gives them ("C" for a C or POSIX locale), as the user prefers them.
    static QStringList preferredLanguagesFrom(const QStringList& systemLanguages);
    int osMajorVersion() const override;
    std::optional<QString> environment(const QString& name) const override;
    bool isDarkAppearance() const override;

private:
    // Read once: a language change takes effect at the next start.
    QStringList m_preferredLanguages;
};

} // namespace orbel::platform::linuxbackend
