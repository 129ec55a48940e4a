// The recognition module's own entry points for OpenMP's parallel regions, in place of libgomp's:
// every region runs as a team of one, on the thread that opens it.
//
// Tesseract opens a region for every step of every layer of its network. Readings already keep to
// one thread each (the check's idle thread must never start others, and explicit requests are
// spread over our own workers), but libgomp still builds a team for each region and wakes its
// closing barrier with a system call even when the team is that one thread: hundreds of thousands
// of calls a screen, a fifth of the check's processor time.
//
// Only the libraries the module brings see these: the program loads the module with its own
// libraries looked up first (ModuleLookup::ownLibrariesFirst), so Tesseract's references find them
// here, while the program and every library it loaded itself (libgomp came with Qt) keep
// libgomp's. Code written for OpenMP runs correctly with a team of one; libgomp's other entry
// points see no team and act as for one.
namespace {

// The sections of the region running on this thread: how many, and how many were handed out.
struct OneThreadSections {
    unsigned count = 0;
    unsigned handed = 0;
};
thread_local OneThreadSections t_sections;

} // namespace

extern "C" {

__attribute__((visibility("default"))) void GOMP_parallel(void (*body)(void*), void* data, unsigned,
                                                           unsigned) {
    body(data);
}

__attribute__((visibility("default"))) void GOMP_parallel_sections(void (*body)(void*), void* data,
                                                                   unsigned, unsigned count, unsigned) {
    const OneThreadSections outer = t_sections;
    t_sections = OneThreadSections{count, 0};
    body(data);
    t_sections = outer;
}

// The next section to run, numbered from 1; 0 once all have been handed out.
__attribute__((visibility("default"))) unsigned GOMP_sections_next() {
    return t_sections.handed < t_sections.count ? ++t_sections.handed : 0;
}

// A team of one has nobody to wait for.
__attribute__((visibility("default"))) void GOMP_sections_end_nowait() {}
}
