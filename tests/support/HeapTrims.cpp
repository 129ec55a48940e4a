/*
 * Records where each malloc_trim call ran, then passes it on to glibc; heapTrims() copies the
 * record under the same mutex.
 */
#include "HeapTrims.h"

#include <mutex>

#include <dlfcn.h>
#include <sched.h>
#include <unistd.h>

namespace orbel::test {
namespace {

std::mutex trimsMutex;
// Built on first use; callers hold trimsMutex.
std::vector<HeapTrim>& trims() {
    static std::vector<HeapTrim> made;
    return made;
}

} // namespace

std::vector<HeapTrim> heapTrims() {
    std::lock_guard lock(trimsMutex);
    return trims();
}

} // namespace orbel::test

// The program's calls bind to this definition ahead of glibc's.
extern "C" int malloc_trim(std::size_t pad) noexcept {
    using Trim = int (*)(std::size_t);
    // RTLD_NEXT skips this definition, which would otherwise call itself.
    static const auto glibcTrim = reinterpret_cast<Trim>(dlsym(RTLD_NEXT, "malloc_trim"));
    {
        std::lock_guard lock(orbel::test::trimsMutex);
        orbel::test::trims().push_back({sched_getscheduler(0), gettid() == getpid()});
    }
    return glibcTrim(pad);
}
