// Loaded ahead of ThreadSanitizer's runtime in sanitizer runs (LD_PRELOAD, scripts/sanitize).
// Qt starts a child process with clone(CLONE_VM | CLONE_VFORK): until it runs the new program the
// child shares the parent's memory and thread pointer, hence the starting thread's sanitizer state.
// The runtime's clone wrapper treats every clone as a fork and does a forked child's bookkeeping in
// that child, that is on the parent's own state: in a process with threads the starting thread's
// accesses and locks are passed over from then on, and what it hands over afterwards reads as a
// race. A clone that shares memory goes straight to the C library; any other to the wrapper.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <sched.h>
#include <stdarg.h>
#include <sys/types.h>

typedef int (*CloneFunction)(int (*)(void*), void*, int, void*, ...);

int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...) {
    va_list rest;
    va_start(rest, arg);
    pid_t* parentTid = va_arg(rest, pid_t*);
    void* tls = va_arg(rest, void*);
    pid_t* childTid = va_arg(rest, pid_t*);
    va_end(rest);
    CloneFunction call = (CloneFunction)dlsym(RTLD_NEXT, "clone");
    if (flags & CLONE_VM) {
        void* libc = dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (libc) {
            call = (CloneFunction)dlsym(libc, "clone");
            dlclose(libc);
        }
    }
    return call(fn, stack, flags, arg, parentTid, tls, childTid);
}
