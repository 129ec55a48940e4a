#pragma once

#include "../AccessibilityTree.h"
#include "AccessibilitySwitch.h"
#include "../Log.h"
#include "../Screens.h"

#include <memory>
#include <optional>

// libatspi's types, declared as its header does (its GLib headers clash with Qt's keywords).
typedef struct _AtspiAccessible AtspiAccessible;
typedef struct _AtspiEvent AtspiEvent;
typedef struct _AtspiEventListener AtspiEventListener;

namespace orbel::platform::linuxbackend {

class MessageCatalog;

// Other applications' trees through AT-SPI 2. The library aborts the whole process when its
// bus goes away under it, so it is only started once the session's accessibility bus has
// answered; without that bus every question answers "no element", logged once.
class AtspiAccessibilityTree : public AccessibilityTree {
public:
    AtspiAccessibilityTree(std::shared_ptr<Screens> screens, std::shared_ptr<Log> log);
    ~AtspiAccessibilityTree() override;

    std::unique_ptr<AccessibleElement> elementAt(qint64 pid, const QPointF& point,
                                                 std::chrono::milliseconds timeout) override;
    // Follows the accessibility bus's focus events from the first question on; an application
    // no event has named yet is searched once, in its active window. One that tells nothing is
    // a terminal when it runs one.
    FocusedElementKind focusedElementKind(qint64 pid) override;
    Handle keepTreesExposed() override { return m_switch.hold(); }

private:
    struct Focus {
        qint64 pid = 0;
        FocusedElementKind kind = FocusedElementKind::unknown;
        // The focused element, held (a GObject reference) to check that it still has the focus.
        std::shared_ptr<AtspiAccessible> element;
    };
    FocusedElementKind searchFocus(qint64 pid);
    static void focusChanged(AtspiEvent* event, void* tree);
    void listenForFocus();

    std::shared_ptr<Screens> m_screens;
    std::shared_ptr<Log> m_log;
    // Read at the first element asked for.
    std::shared_ptr<const MessageCatalog> m_roleNames;
    AtspiEventListener* m_focusListener = nullptr;
    std::optional<Focus> m_focus;
    AccessibilitySwitch m_switch;
};

} // namespace orbel::platform::linuxbackend
