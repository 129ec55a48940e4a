/*
 * Tries numbered names until the file system reports one that does not exist; nothing is created.
 */
#include "FreeFilePath.h"

#include "Platform/FileSystem.h"
#include "Platform/Services.h"

#include <QDir>

namespace orbel::vistrel {

QString freeFilePath(const QString& folder, const QString& baseName, const QString& extension) {
    const QDir directory(folder);
    const QString suffix = extension.isEmpty() ? QString() : "." + extension;
    auto& files = platform::service<platform::FileSystem>();
    QString candidate = directory.filePath(baseName + suffix);
    // The plain name counts as the first: with clip.gif and clip (2).gif present, the result is
    // clip (3).gif.
    for (int n = 2; files.exists(candidate); ++n)
        candidate = directory.filePath(QString("%1 (%2)%3").arg(baseName).arg(n).arg(suffix));
    return candidate;
}

} // namespace orbel::vistrel
