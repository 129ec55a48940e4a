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
extern "C" void AnnotateIgnoreReadsBegin(const char* file, int line);
extern "C" void AnnotateIgnoreReadsEnd(const char* file, int line);
#endif

#include <cstring>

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

// A copy of what came through a hand-off that no one on the giving side can mark: an X event Qt's
// reader thread took from the connection (neither Qt nor libxcb is built with the sanitizer). The
// sanitizer looks away while it is copied; the copy is this thread's own.
template <typename T>
T copyHandedOver(const void* from) {
    T copy;
#ifdef ORBEL_THREAD_SANITIZER
    AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
#endif
    std::memcpy(&copy, from, sizeof(T));
#ifdef ORBEL_THREAD_SANITIZER
    AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
#endif
    return copy;
}

} // namespace orbel::platform::linuxbackend
