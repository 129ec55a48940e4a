#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

typedef struct _GSettings GSettings;

namespace orbel::platform::linuxbackend {

// One GSettings schema opened for reading and writing, or nullptr when the desktop has no such
// schema, the schema lacks one of `keys`, or (with `realStoreOnly`) only an in-memory store would
// keep the values, where no change would ever reach the desktop. The schema is looked up before it
// is opened, so a desktop without it never aborts the program. The caller unrefs what it gets.
// `schemaFolder` and `keyfile` are for tests (empty: the desktop's own schemas and store).
GSettings* openGSettings(const char* schema, const QStringList& keys, const QString& schemaFolder,
                         const QString& keyfile, bool realStoreOnly);

// The file the settings' store keeps them in, replaced whole on each change: dconf's user database
// or the keyfile; empty for a store without one (in memory).
QString gsettingsStoreFile(GSettings* settings);

// String keys of one GSettings schema, read once; nullopt where `openGSettings` gives nothing.
std::optional<std::map<QString, QString>> readGSettingsStrings(const char* schema, const QStringList& keys,
                                                               const QString& schemaFolder = {},
                                                               const QString& keyfile = {});

} // namespace orbel::platform::linuxbackend
