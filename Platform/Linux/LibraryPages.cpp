#include "LibraryPages.h"

#include <algorithm>
#include <cstdint>

#include <dlfcn.h>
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

// The names under which an object asks the loader for the libraries it needs (DT_NEEDED).
std::vector<const char*> neededNames(const link_map& object) {
    if (!object.l_ld)
        return {};
    ElfW(Addr) strings = 0;
    for (const ElfW(Dyn)* entry = object.l_ld; entry->d_tag != DT_NULL; ++entry)
        if (entry->d_tag == DT_STRTAB)
            strings = entry->d_un.d_ptr;
    if (!strings)
        return {};
    // The loader rebases the addresses in a dynamic section it can write; in a read-only one they
    // stay relative to the object's base.
    if (strings < object.l_addr)
        strings += object.l_addr;
    std::vector<const char*> names;
    for (const ElfW(Dyn)* entry = object.l_ld; entry->d_tag != DT_NULL; ++entry)
        if (entry->d_tag == DT_NEEDED)
            names.push_back(reinterpret_cast<const char*>(strings + entry->d_un.d_val));
    return names;
}

// The loaded library the loader would give for `name`, as it resolved a dependency of that name;
// null when none is (this never loads one).
const link_map* loadedLibraryNamed(const char* name) {
    void* handle = dlopen(name, RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return nullptr;
    link_map* object = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &object) != 0)
        object = nullptr;
    // The library stays loaded: what needs it holds it.
    dlclose(handle);
    return object;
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

LibraryPaths librariesBroughtBy(const void* address, const LibraryPaths& before) {
    Dl_info info;
    link_map* library = nullptr;
    if (!dladdr1(address, &info, reinterpret_cast<void**>(&library), RTLD_DL_LINKMAP) || !library)
        return {};
    const auto named = [](const link_map* object) { return object->l_name && object->l_name[0] == '/'; };
    const auto loadedBefore = [&before](const link_map* object) {
        return std::find(before.begin(), before.end(), object->l_name) != before.end();
    };
    if (!named(library) || loadedBefore(library))
        return {};
    // A library loaded before came with all it needs: the walk stops there.
    std::vector<const link_map*> brought{library};
    for (std::size_t i = 0; i < brought.size(); ++i) {
        for (const char* name : neededNames(*brought[i])) {
            const link_map* needed = loadedLibraryNamed(name);
            if (needed && named(needed) && !loadedBefore(needed) &&
                std::find(brought.begin(), brought.end(), needed) == brought.end())
                brought.push_back(needed);
        }
    }
    LibraryPaths paths;
    for (const link_map* object : brought)
        paths.emplace_back(object->l_name);
    return paths;
}

void releaseReadOnlyPages(const LibraryPaths& libraries) {
    Release release{&libraries, static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE))};
    dl_iterate_phdr(releaseObject, &release);
}

} // namespace orbel::platform::linuxbackend
