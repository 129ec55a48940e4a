/*
 * Gathers the desktop-file ids that the association lists name for one content type. Both read and
 * defaults go through forEachLine, which finds the type's lines in one file and hands each to a
 * callback with its group. addFile sorts those ids into added and removed, while defaults keeps
 * the default group alone. Ids are appended as they are found, so the order in which files are
 * read is the order of preference.
 */
#include "MimeAssociations.h"

#include "../Shared/SafeFiles.h"

#include <functional>

namespace orbel::platform::linuxbackend {

namespace {
// The user's and the system's lists; what is no regular file of a sane size reads as empty.
QByteArray readFile(const QString& path) {
    return readRegularFile(path, 4 * 1024 * 1024, FileSystem::Links::follow).contents;
}

// Calls `found` with the group and the ids of every line about the type.
void forEachLine(const QByteArray& contents, const QString& mimeType,
                 const std::function<void(const QString& group, const QStringList& ids)>& found) {
    // Stays empty until the first header, so a line above it is reported under a group no caller
    // accepts.
    QString group;
    for (const QByteArray& rawLine : contents.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        // "text/html=a.desktop;b.desktop;" is cut at its first "=" and gives a.desktop and
        // b.desktop; the empty piece after the last ";" is dropped.
        const qsizetype equals = line.indexOf('=');
        if (equals < 0 || line.left(equals).trimmed() != mimeType)
            continue;
        QStringList ids;
        for (const QString& id : line.mid(equals + 1).split(';', Qt::SkipEmptyParts))
            ids << id.trimmed();
        found(group, ids);
    }
}
} // namespace

void MimeAssociations::addFile(const QByteArray& contents, const QString& mimeType) {
    forEachLine(contents, mimeType, [this](const QString& group, const QStringList& ids) {
        // Nothing takes a removed id out of `added`, whichever is read first: an id can stand in
        // both, and whoever uses the result has to check `removed`.
        if (group == "Removed Associations") {
            for (const QString& id : ids)
                removed.insert(id);
        } else if (group == "Default Applications" || group == "Added Associations" ||
                   group == "MIME Cache") {
            for (const QString& id : ids) {
                // A repeated id keeps its first, most preferred place.
                if (!added.contains(id))
                    added << id;
            }
        }
    });
}

MimeAssociations MimeAssociations::read(const QString& mimeType, const QStringList& configDirectories,
                                        const QStringList& dataDirectories) {
    MimeAssociations associations;
    for (const QString& folder : configDirectories)
        associations.addFile(readFile(folder + "/mimeapps.list"), mimeType);
    for (const QString& folder : dataDirectories) {
        associations.addFile(readFile(folder + "/applications/mimeapps.list"), mimeType);
        associations.addFile(readFile(folder + "/applications/mimeinfo.cache"), mimeType);
    }
    return associations;
}

QStringList MimeAssociations::defaults(const QString& mimeType, const QStringList& configDirectories,
                                       const QStringList& dataDirectories, const QStringList& desktops) {
    QStringList folders = configDirectories;
    for (const QString& folder : dataDirectories)
        folders << folder + "/applications";
    QStringList names;
    // "GNOME" gives "gnome-mimeapps.list".
    for (const QString& desktop : desktops)
        names << desktop.toLower() + "-mimeapps.list";
    names << "mimeapps.list";
    QStringList ids;
    // Folders outside, names inside: a folder's plain mimeapps.list still comes before the next
    // folder's desktop-specific one.
    for (const QString& folder : folders) {
        for (const QString& name : names) {
            forEachLine(readFile(folder + "/" + name), mimeType,
                        [&ids](const QString& group, const QStringList& found) {
                            if (group == "Default Applications")
                                ids << found;
                        });
        }
    }
    return ids;
}

} // namespace orbel::platform::linuxbackend
