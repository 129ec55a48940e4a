#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace orbel::browser {

// Where the Chromium family keeps its profiles, and one profile's name and picture as the
// browser itself stored them ("Local State" and the profile's folder).
namespace ChromiumProfiles {

struct Info {
    std::optional<QString> name;
    // The picture file's bytes, known to decode as an image.
    std::optional<QByteArray> picture;
};

// The browser's data folder, for the browsers whose profiles we can read; nullopt for others.
// `configHome` is the user's configuration folder, `home` the home folder (for Flatpak's).
std::optional<QString> dataFolder(const QString& identity, const QString& configHome, const QString& home);

// A profile folder or picture file name that stays inside its folder: one plain path component.
bool isSingleComponent(const QString& name);

// Nullopt when the data folder's Local State cannot be read or the profile name is no single
// path component. Reads files only, so it may run on any thread.
std::optional<Info> read(const QString& dataFolder, const QString& profile);

} // namespace ChromiumProfiles

} // namespace orbel::browser
