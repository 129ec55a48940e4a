#pragma once

#include "../Log.h"
#include "../Preferences.h"

namespace orbel::platform::linuxbackend {

// Suites as XML property lists in one folder (normally $XDG_CONFIG_HOME/tavrin-orbel);
// domains of other programs are read from its "foreign" sub-folder.
class LinuxPreferences : public Preferences {
public:
    LinuxPreferences(QString standardSuiteName, QString folder, std::shared_ptr<Log> log);

    std::optional<QVariantMap> readForeignDomain(const QString& name) override;
    // "foreign/<domain>/<file>"; names that are not one plain path component are refused.
    std::optional<QByteArray> readForeignFile(const QString& domain, const QString& fileName) override;
    QString pathForDomain(const QString& name) const;

protected:
    std::unique_ptr<PreferenceStore> openStore(const QString& name) override;

private:
    QString m_folder;
    std::shared_ptr<Log> m_log;
};

} // namespace orbel::platform::linuxbackend
