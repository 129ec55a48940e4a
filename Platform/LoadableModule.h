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

// Where the libraries a module brings with it look first for the symbols they use.
enum class ModuleLookup {
    // The program and the libraries it loaded itself first, as for any library.
    programFirst,
    // The module and the libraries it brings first: the module's own definitions stand in for
    // those of a library the program loaded too, for the module's libraries alone. What the
    // program loaded itself keeps its bindings.
    ownLibrariesFirst,
};

// Whether this build can honour ModuleLookup::ownLibrariesFirst: the sanitizers' runtimes end the
// process on such a load, so their builds load every module programFirst.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kOwnLibrariesFirstHonoured = false;
#elif defined(__has_feature)
inline constexpr bool kOwnLibrariesFirstHonoured =
    !(__has_feature(address_sanitizer) || __has_feature(thread_sanitizer));
#else
inline constexpr bool kOwnLibrariesFirstHonoured = true;
#endif

// Loads `fileName` from beside the program, or from ../lib/tavrin-orbel next to it, and finds
// `entryName` in it. A module stays loaded; loading it again returns the same entry. Loading can
// take a while (the module's libraries come with it): never on the main thread.
LoadedModule loadModule(const QString& fileName, const char* entryName,
                        ModuleLookup lookup = ModuleLookup::programFirst);

// The same for the module at `path`.
LoadedModule loadModuleAt(const QString& path, const char* entryName, ModuleLookup lookup);

// Where loadModule looks for `fileName`, first place first.
QStringList moduleSearchPaths(const QString& fileName);

} // namespace orbel::platform
