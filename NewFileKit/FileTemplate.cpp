/*
 * Derives a template's key, extension and shown name from its path, and supplies the comparison
 * that orders names.
 */
#include "FileTemplate.h"

#include <QCollator>
#include <QLocale>

namespace orbel::newfile {

QString FileTemplate::id() const {
    // "/modelos/Texto.txt" gives "Texto.txt". A path ending in a slash would give an empty name.
    return path.section('/', -1);
}

QString FileTemplate::fileExtension() const {
    const QString name = id();
    const qsizetype dot = name.lastIndexOf('.');
    // A leading dot starts a hidden name, not an extension.
    return dot > 0 ? name.mid(dot + 1) : QString();
}

QString FileTemplate::displayName() const {
    const QString name = id();
    if (isFolder)
        return name;
    const QString extension = fileExtension();
    // The extra 1 removes the dot. "nota." has an empty extension and keeps its dot, and ".env"
    // stays whole.
    return extension.isEmpty() ? name : name.left(name.size() - extension.size() - 1);
}

bool displayOrderLess(const QString& a, const QString& b) {
    // Set up once, as a sort calls this for many pairs.
    static const QCollator collator = [] {
        QCollator made(QLocale(QLocale::Portuguese, QLocale::Brazil));
        made.setNumericMode(true);
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return collator.compare(a, b) < 0;
}

} // namespace orbel::newfile
