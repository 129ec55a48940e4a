#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace orbel::platform {

// Identity of the running program and facts about the user's environment.
class AppInfo {
public:
    virtual ~AppInfo() = default;

    // Empty when the program carries no identifier.
    virtual QString bundleIdentifier() const = 0;
    // Nullopt when the program carries no short version.
    virtual std::optional<QString> shortVersion() const = 0;
    virtual qint64 processId() const = 0;
    // The user's preferred languages, most preferred first ("pt-BR", "en-US").
    virtual QStringList preferredLanguages() const = 0;
    // Major version of the operating system, in the product's own numbering (texts switch at 15 and 27).
    virtual int osMajorVersion() const = 0;
    virtual std::optional<QString> environment(const QString& name) const = 0;
    virtual bool isDarkAppearance() const = 0;
};

} // namespace orbel::platform
