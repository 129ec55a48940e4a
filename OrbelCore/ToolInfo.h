#pragma once

#include "SystemColor.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace orbel {

// A tool's identity. Its `id` keys every per-tool name: the preferences suite, the flags
// "enabled.<id>" and "imported.<id>", the panel block and the settings page.
struct ToolInfo {
    ToolInfo(QString id, QString name, QString tagline, QString symbol, SystemColor tint,
             QStringList replacesBundleIDs, std::optional<QString> legacyDefaultsDomain,
             std::optional<QString> legacyDataFolder, bool enabledByDefault)
        : id(std::move(id)), name(std::move(name)), tagline(std::move(tagline)), symbol(std::move(symbol)),
          tint(tint), replacesBundleIDs(std::move(replacesBundleIDs)),
          legacyDefaultsDomain(std::move(legacyDefaultsDomain)),
          legacyDataFolder(std::move(legacyDataFolder)), enabledByDefault(enabledByDefault) {}

    QString id;
    QString name;
    QString tagline;
    QString symbol;
    SystemColor tint;
    QStringList replacesBundleIDs;
    std::optional<QString> legacyDefaultsDomain;
    std::optional<QString> legacyDataFolder;
    bool enabledByDefault;
};

} // namespace orbel
