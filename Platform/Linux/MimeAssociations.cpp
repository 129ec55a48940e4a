#include "MimeAssociations.h"

#include <QFile>

namespace orbel::platform::linuxbackend {

namespace {
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

void MimeAssociations::addFile(const QByteArray& contents, const QString& mimeType) {
    QString group;
    for (const QByteArray& rawLine : contents.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals < 0 || line.left(equals).trimmed() != mimeType)
            continue;
        const QStringList ids = line.mid(equals + 1).split(';', Qt::SkipEmptyParts);
        if (group == "Removed Associations") {
            for (const QString& id : ids)
                removed.insert(id.trimmed());
        } else if (group == "Default Applications" || group == "Added Associations" ||
                   group == "MIME Cache") {
            for (const QString& id : ids) {
                if (!added.contains(id.trimmed()))
                    added << id.trimmed();
            }
        }
    }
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

} // namespace orbel::platform::linuxbackend
