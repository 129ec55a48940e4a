/*
 * Opens shared libraries at run time and looks up one entry point in each. loadModule tries the
 * paths from moduleSearchPaths in order through loadModuleAt; the first success wins, and
 * otherwise the reasons from all paths are joined into one error.
 */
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
    // For a program in /usr/bin, cleanPath folds the second place into /usr/lib/tavrin-orbel/ plus
    // the file name.
    return {folder.filePath(fileName), QDir::cleanPath(folder.filePath("../lib/tavrin-orbel/" + fileName))};
}

LoadedModule loadModuleAt(const QString& path, const char* entryName, ModuleLookup lookup) {
    if (!QFileInfo(path).isFile())
        return {nullptr, path + ": não encontrado"};
    // Local: the module's symbols never stand in for the program's.
    int flags = RTLD_NOW | RTLD_LOCAL;
    if (lookup == ModuleLookup::ownLibrariesFirst && kOwnLibrariesFirstHonoured)
        flags |= RTLD_DEEPBIND;
    // RTLD_NOW resolves the functions here, so a missing symbol fails the load instead of ending
    // the process at a later call.
    void* handle = dlopen(QFile::encodeName(path).constData(), flags);
    if (!handle)
        return {nullptr, QString::fromLocal8Bit(dlerror())};
    // The handle is not closed, which keeps the entry's address valid after this returns.
    if (void* entry = dlsym(handle, entryName))
        return {entry, {}};
    return {nullptr, path + ": sem " + QString::fromLatin1(entryName)};
}

LoadedModule loadModule(const QString& fileName, const char* entryName, ModuleLookup lookup) {
    QStringList problems;
    for (const QString& path : moduleSearchPaths(fileName)) {
        const LoadedModule module = loadModuleAt(path, entryName, lookup);
        if (module)
            return module;
        problems << module.error;
    }
    return {nullptr, "módulo " + fileName + " indisponível (" + problems.join("; ") + ")"};
}

} // namespace orbel::platform
