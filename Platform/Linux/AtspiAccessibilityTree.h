#pragma once

#include "../AccessibilityTree.h"
#include "../Log.h"
#include "../Screens.h"

#include <memory>

namespace orbel::platform::linuxbackend {

// Other applications' trees through AT-SPI 2. The library aborts the whole process when its
// bus goes away under it, so it is only started once the session's accessibility bus has
// answered; without that bus every question answers "no element", logged once.
class AtspiAccessibilityTree : public AccessibilityTree {
public:
    AtspiAccessibilityTree(std::shared_ptr<Screens> screens, std::shared_ptr<Log> log);

    std::unique_ptr<AccessibleElement> elementAt(qint64 pid, const QPointF& point,
                                                 std::chrono::milliseconds timeout) override;

private:
    std::shared_ptr<Screens> m_screens;
    std::shared_ptr<Log> m_log;
};

} // namespace orbel::platform::linuxbackend
