#pragma once

#include <atspi/atspi.h>

#include <QRect>
#include <QtGlobal>

#include <chrono>
#include <memory>
#include <optional>

namespace orbel::platform {
class Log;
}

// What the AT-SPI 2 backends share: owning references to the library's objects, the check that
// must come before the library starts, and the first steps of every walk.
namespace orbel::platform::linuxbackend::atspi {

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T> using Ref = std::unique_ptr<T, Unref>;

// Whether libatspi runs in this process. The library aborts the process when its bus goes away
// under it, so it is started only once the session's accessibility bus has answered; that is
// asked once per process. Without the bus every caller answers "nothing", and `log` hears why
// once.
bool available(Log& log);
// Each request to an application waits at most `timeout`; the registry, which may still be
// starting on the first request, a little longer.
void setTimeout(std::chrono::milliseconds timeout);

int childCount(AtspiAccessible* accessible);
Ref<AtspiAccessible> childAt(AtspiAccessible* accessible, int index);
Ref<AtspiAccessible> parentOf(AtspiAccessible* accessible);
// Takes a rectangle the library answered with, or its error; none on an error.
std::optional<QRect> takeRect(AtspiRect* rect, GError* error);
// The element's extents in X root pixels; none when it has no area.
std::optional<QRect> extentsOf(AtspiAccessible* accessible);
AtspiRole roleOf(AtspiAccessible* accessible);
bool hasState(AtspiAccessible* accessible, AtspiStateType state);
// The first element under `root`, searched through the showing elements only, that has the
// keyboard focus and that `accepts` takes; null when there is none.
Ref<AtspiAccessible> focusedDescendant(Ref<AtspiAccessible> root, bool (*accepts)(AtspiAccessible*));
// The application of that process on the accessibility bus; null when it has none.
Ref<AtspiAccessible> applicationOf(qint64 pid);

} // namespace orbel::platform::linuxbackend::atspi
