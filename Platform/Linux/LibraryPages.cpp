#include "LibraryPages.h"

#include <algorithm>
#include <cstdint>

#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

namespace orbel::platform::linuxbackend {

namespace {

// Whether the loader had to write into the object's code to relocate it: then its read-only
// pages are no longer what the file holds.
bool hasTextRelocations(const dl_phdr_info& info) {
    for (int i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info.dlpi_phdr[i];
        if (header.p_type != PT_DYNAMIC)
            continue;
        const auto* entry = reinterpret_cast<const ElfW(Dyn)*>(info.dlpi_addr + header.p_vaddr);
        for (; entry->d_tag != DT_NULL; ++entry)
            if (entry->d_tag == DT_TEXTREL || (entry->d_tag == DT_FLAGS && (entry->d_un.d_val & DF_TEXTREL)))
                return true;
    }
    return false;
}

struct Release {
    const LibraryPaths* libraries;
    std::uintptr_t pageSize;
};

struct PageRange {
    std::uintptr_t first; // page-aligned
    std::uintptr_t end;   // page-aligned, past the last page
};

PageRange pagesOf(const dl_phdr_info& info, const ElfW(Phdr) & segment, std::uintptr_t pageSize) {
    const std::uintptr_t start = info.dlpi_addr + segment.p_vaddr;
    return {start & ~(pageSize - 1), (start + segment.p_memsz + pageSize - 1) & ~(pageSize - 1)};
}

int releaseObject(dl_phdr_info* info, size_t, void* data) {
    const Release& release = *static_cast<const Release*>(data);
    const LibraryPaths& libraries = *release.libraries;
    if (!info->dlpi_name ||
        std::find(libraries.begin(), libraries.end(), info->dlpi_name) == libraries.end() ||
        hasTextRelocations(*info))
        return 0;
    std::vector<PageRange> readOnly;
    std::vector<PageRange> writable;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type == PT_LOAD)
            (segment.p_flags & PF_W ? writable : readOnly)
                .push_back(pagesOf(*info, segment, release.pageSize));
    }
    for (PageRange pages : readOnly) {
        // A page a writable segment shares keeps that segment's data.
        for (const PageRange& data : writable) {
            if (data.first < pages.end && data.first >= pages.first)
                pages.end = data.first;
            if (data.end > pages.first && data.end <= pages.end)
                pages.first = data.end;
        }
        if (pages.end > pages.first)
            madvise(reinterpret_cast<void*>(pages.first), pages.end - pages.first, MADV_DONTNEED);
    }
    return 0;
}

} // namespace

LibraryPaths loadedLibraries() {
    LibraryPaths paths;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            // The program itself has no name here, and the kernel's vDSO has no file.
            if (info->dlpi_name && info->dlpi_name[0] == '/')
                static_cast<LibraryPaths*>(data)->emplace_back(info->dlpi_name);
            return 0;
        },
        &paths);
    return paths;
}

LibraryPaths librariesLoadedSince(const LibraryPaths& before) {
    LibraryPaths added = loadedLibraries();
    std::erase_if(added, [&before](const std::string& path) {
        return std::find(before.begin(), before.end(), path) != before.end();
    });
    return added;
}

void releaseReadOnlyPages(const LibraryPaths& libraries) {
    Release release{&libraries, static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE))};
    dl_iterate_phdr(releaseObject, &release);
}

} // namespace orbel::platform::linuxbackend
