#pragma once

// ThreadSanitizer cannot see work handed over through Qt's queued events or its thread pool: Qt is
// not built with it, and its locks are futexes of its own. These mark such a hand-off, so that
// what one thread wrote before handing work over counts as seen by the thread that runs it.
// Without the sanitizer they are nothing.
#if defined(__SANITIZE_THREAD__)
#define ORBEL_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORBEL_THREAD_SANITIZER 1
#endif
#endif

#ifdef ORBEL_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace orbel::platform::linuxbackend {

// Called by the thread that hands `token` over, before it does.
inline void handOffRelease([[maybe_unused]] void* token) {
#ifdef ORBEL_THREAD_SANITIZER
    __tsan_release(token);
#endif
}

// Called by the thread that takes `token`, before it reads what came with it.
inline void handOffAcquire([[maybe_unused]] void* token) {
#ifdef ORBEL_THREAD_SANITIZER
    __tsan_acquire(token);
#endif
}

} // namespace orbel::platform::linuxbackend
