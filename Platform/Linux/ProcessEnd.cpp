#include "ProcessEnd.h"

#include <cstdio>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace orbel::platform::linuxbackend {

void endProcess(int status) {
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // The check the runtime makes in its exit handler, which is skipped here; a leak ends the
    // process with the runtime's own status.
    __lsan_do_leak_check();
#endif
    ::_exit(status);
}

} // namespace orbel::platform::linuxbackend
