/*
 * Answers questions about the running application from plain public fields, read afresh on each
 * call, so a change to one shows in the next answer.
 */
#pragma once

#include "../AppInfo.h"

#include <map>

namespace orbel::platform::sim {

class SimAppInfo : public AppInfo {
public:
    QString bundleIdentifier() const override { return bundleId; }
    std::optional<QString> shortVersion() const override { return version; }
    qint64 processId() const override { return pid; }
    QStringList preferredLanguages() const override { return languages; }
    int osMajorVersion() const override { return osMajor; }
    // Looks only in the map, not in the real environment of the process; a name mapped to an empty
    // string gives that string, not nullopt.
    std::optional<QString> environment(const QString& name) const override {
        auto it = environmentValues.find(name);
        if (it == environmentValues.end())
            return std::nullopt;
        return it->second;
    }
    bool isDarkAppearance() const override { return dark; }

    QString bundleId = "br.com.tavrin.orbel";
    std::optional<QString> version = QString("1.0");
    qint64 pid = 4242;
    QStringList languages{"pt-BR"};
    int osMajor = 15;
    std::map<QString, QString> environmentValues;
    bool dark = false;
};

} // namespace orbel::platform::sim
