#pragma once

namespace orbel::platform::linuxbackend {

// Ends the process with `status` once the main thread has finished its own orderly quit (every
// window closed, every file written, every service stopped and its threads waited for), without
// the exit handlers and static destructors: a worker thread left to end by itself (a text engine
// still loading, which nothing can stop) would find its library's static state torn down under it.
// Standard output and error are flushed first; a leak-checking build checks for leaks here.
[[noreturn]] void endProcess(int status);

} // namespace orbel::platform::linuxbackend
