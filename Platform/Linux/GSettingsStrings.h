#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace orbel::platform::linuxbackend {

// String keys of one GSettings schema, read once. The schema is looked up before it is opened,
// so a desktop without it never aborts the program; nullopt then, or when a key is missing.
// `schemaFolder` and `keyfile` are for tests (empty: the desktop's own schemas and store).
std::optional<std::map<QString, QString>> readGSettingsStrings(const char* schema, const QStringList& keys,
                                                               const QString& schemaFolder = {},
                                                               const QString& keyfile = {});

} // namespace orbel::platform::linuxbackend
