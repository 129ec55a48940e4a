#pragma once

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QString>

namespace orbel::test {

// The whole X screen as another client sees it, read back with ImageMagick's `import` into
// `folder`/`name`.png; a folder in ORBEL_KEEP_SCREENSHOTS keeps a copy for looking at. A null
// image when `import` fails.
inline QImage rootScreenshot(const QString& folder, const QString& name) {
    const QString path = folder + "/" + name + ".png";
    if (QProcess::execute("import", {"-window", "root", path}) != 0)
        return QImage();
    const QString keep = qEnvironmentVariable("ORBEL_KEEP_SCREENSHOTS");
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        QFile::remove(keep + "/" + name + ".png");
        QFile::copy(path, keep + "/" + name + ".png");
    }
    return QImage(path);
}

} // namespace orbel::test
