#pragma once

#include <string>
#include <vector>

namespace orbel::platform::linuxbackend {

// Paths of shared libraries, as the dynamic loader names them.
using LibraryPaths = std::vector<std::string>;

// The shared libraries loaded in this process now.
LibraryPaths loadedLibraries();

// The library that holds `address` and those it needs, directly or through others, leaving out
// those among `before`: what loading that library brought into the process, found from its own
// dependencies, so that a library another thread loaded meanwhile is not named. Takes the
// dynamic loader's lock: not on the main thread.
LibraryPaths librariesBroughtBy(const void* address, const LibraryPaths& before);

// Takes the pages of these libraries' read-only segments (their code, constants and symbol tables)
// out of this process's resident memory. Nothing is lost: those pages hold only what their files
// hold, and the next use reads them again from the page cache (or the disk) as it faults them
// in. Writable data is left alone, and so is a library whose code the loader had to patch.
// Any thread; a library in use elsewhere at the time only faults its pages back in.
void releaseReadOnlyPages(const LibraryPaths& libraries);

} // namespace orbel::platform::linuxbackend
