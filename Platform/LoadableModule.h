#pragma once

#include <QString>

namespace orbel::platform {

// A part of the program kept in a library of its own, so its heavy dependencies (codecs, OCR
// engines) load on first use and not with the program.
struct LoadedModule {
    void* entry = nullptr; // the address of the asked-for entry point; null on failure
    QString error;         // why it could not be loaded, fit for the log

    explicit operator bool() const { return entry != nullptr; }
};

// Loads `fileName` from beside the program, or from ../lib/tavrin-orbel next to it, and finds
// `entryName` in it. A module stays loaded; loading it again returns the same entry. Loading can
// take a while (the module's libraries come with it): never on the main thread.
LoadedModule loadModule(const QString& fileName, const char* entryName);

// Where loadModule looks for `fileName`, first place first.
QStringList moduleSearchPaths(const QString& fileName);

} // namespace orbel::platform
