/*
 * Stages files for dragging out and sweeps old stagings. stage puts a link or copy of the source
 * in a fresh subfolder of m_folder, and clean removes entries of that folder by creation date.
 */
#include "DragStaging.h"

#include "Platform/FileSystem.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <QFileInfo>
#include <QUuid>

namespace orbel::vistrel {

std::optional<QString> DragStaging::stage(const QString& source) {
    auto& files = platform::service<platform::FileSystem>();
    if (!files.exists(source) || files.isDirectory(source))
        return std::nullopt;

    // A folder per call lets files with the same name be staged side by side, each keeping its own
    // name.
    const QString copyFolder = m_folder + "/" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (!files.makeOwnDirectory(copyFolder))
        return source;
    const QString target = copyFolder + "/" + QFileInfo(source).fileName();
    // The link is tried first because it duplicates no data; the copy runs only if linking fails.
    if (files.hardLink(source, target).ok || files.copyItem(source, target).ok)
        return target;
    return source;
}

void DragStaging::clean(double ageSeconds) {
    auto& files = platform::service<platform::FileSystem>();
    // Only the folder itself: a link in its place would lead the deletions elsewhere.
    if (!files.isRealDirectory(m_folder))
        return;
    const QDateTime cutOff =
        platform::service<platform::Scheduler>().now().addMSecs(qint64(-ageSeconds * 1000));
    // A listing that cannot be read counts as empty, so nothing is deleted then.
    for (const QString& name : files.list(m_folder).value_or(QStringList())) {
        const QString path = m_folder + "/" + name;
        // An entry whose age cannot be read counts as old.
        const auto created = files.creationDate(path);
        if (!created || *created < cutOff)
            files.remove(path);
    }
}

} // namespace orbel::vistrel
