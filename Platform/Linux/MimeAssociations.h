#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace orbel::platform::linuxbackend {

// What the desktop's association files say of one content type: mimeapps.list (defaults, added
// and removed associations) and mimeinfo.cache, read as the XDG MIME applications rules lay out.
struct MimeAssociations {
    // Desktop-file ids ("firefox.desktop") associated with the type.
    QStringList added;
    // Ids whose association the user removed; they win over every addition.
    QSet<QString> removed;

    // Reads "<config folder>/mimeapps.list" for each configuration folder, then
    // "<data folder>/applications/mimeapps.list" and "mimeinfo.cache" for each data folder.
    static MimeAssociations read(const QString& mimeType, const QStringList& configDirectories,
                                 const QStringList& dataDirectories);
    // One file's groups of interest, added to what is known so far.
    void addFile(const QByteArray& contents, const QString& mimeType);

    // The ids mimeapps.list names as the type's default, most important first: in each
    // configuration folder, then in each data folder's "applications", "<desktop>-mimeapps.list"
    // for each of `desktops` (XDG_CURRENT_DESKTOP's names) before "mimeapps.list".
    static QStringList defaults(const QString& mimeType, const QStringList& configDirectories,
                                const QStringList& dataDirectories, const QStringList& desktops);
};

} // namespace orbel::platform::linuxbackend
