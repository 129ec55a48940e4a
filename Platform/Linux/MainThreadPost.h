#pragma once

#include <functional>

namespace orbel::platform::linuxbackend {

// Runs `fn` on the main thread soon; safe from any thread. The closure is moved out and destroyed
// where it ran, so what it captured (a QObject, a timer's handle) always ends on the main thread,
// whichever thread lets go of Qt's event last.
void postToMainThread(std::function<void()> fn);

} // namespace orbel::platform::linuxbackend
