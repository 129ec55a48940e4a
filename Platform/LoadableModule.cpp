#include "LoadableModule.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <dlfcn.h>

namespace orbel::platform {

namespace {

// The program's own folder, read from the kernel: the working folder and argv[0] may lie.
QString programFolder() {
    return QFileInfo(QFile::symLinkTarget("/proc/self/exe")).absolutePath();
}

} // namespace

QStringList moduleSearchPaths(const QString& fileName) {
    const QDir folder(programFolder());
    return {folder.filePath(fileName), QDir::cleanPath(folder.filePath("../lib/tavrin-orbel/" + fileName))};
}

LoadedModule loadModule(const QString& fileName, const char* entryName) {
    QStringList problems;
    for (const QString& path : moduleSearchPaths(fileName)) {
        if (!QFileInfo(path).isFile()) {
            problems << path + ": não encontrado";
            continue;
        }
        // Local: the module's symbols never stand in for the program's.
        void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            problems << QString::fromLocal8Bit(dlerror());
            continue;
        }
        if (void* entry = dlsym(handle, entryName))
            return {entry, {}};
        problems << path + ": sem " + QString::fromLatin1(entryName);
    }
    return {nullptr, "módulo " + fileName + " indisponível (" + problems.join("; ") + ")"};
}

} // namespace orbel::platform
