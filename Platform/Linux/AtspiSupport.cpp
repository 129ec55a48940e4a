/*
 * Wraps the AT-SPI calls needed to walk other programs' elements and turns the library's failures
 * into plain empty values: no children, a null reference, an invalid role, no rectangle. A caller
 * first asks available(), which starts the library, then sets the timeout, finds the process's
 * application and walks down from there. Objects travel as Ref, so each reference is dropped when
 * its holder goes out of scope. Errors are freed here and do not reach the caller.
 */
#include "AtspiSupport.h"

#include "../Log.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <vector>

namespace orbel::platform::linuxbackend::atspi {

namespace {
constexpr int kRegistryStartupMs = 1500;

// The accessibility bus's launcher lives on the session bus; asking it for the address starts
// the bus when needed, and an answer means libatspi can connect without aborting.
bool accessibilityBusAnswers() {
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return false;
    QDBusMessage call =
        QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
    // Blocks the calling thread for up to 2000 ms; an error reply, a timeout and an empty address
    // all count as no bus.
    const QDBusMessage reply = session.call(call, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           !reply.arguments().first().toString().isEmpty();
}
} // namespace

bool available(Log& log) {
    // A static initializer runs once, so the first answer holds for the life of the process: a bus
    // that appears later goes unnoticed, and only the first caller's log gets the message. The &&
    // keeps atspi_init() from running before the bus has answered.
    static const bool started = [&log] {
        const bool answered = accessibilityBusAnswers() && atspi_init() >= 0;
        if (!answered)
            log.info(kProductCategory, "sem barramento de acessibilidade: os elementos das janelas e o "
                                       "cursor de texto não podem ser lidos");
        return answered;
    }();
    return started;
}

void setTimeout(std::chrono::milliseconds timeout) {
    atspi_set_timeout(static_cast<int>(timeout.count()), kRegistryStartupMs);
}

int childCount(AtspiAccessible* accessible) {
    GError* error = nullptr;
    const int count = atspi_accessible_get_child_count(accessible, &error);
    if (error) {
        g_clear_error(&error);
        return 0;
    }
    return count;
}

Ref<AtspiAccessible> childAt(AtspiAccessible* accessible, int index) {
    GError* error = nullptr;
    Ref<AtspiAccessible> child(atspi_accessible_get_child_at_index(accessible, index, &error));
    if (error)
        g_clear_error(&error);
    return child;
}

Ref<AtspiAccessible> parentOf(AtspiAccessible* accessible) {
    GError* error = nullptr;
    Ref<AtspiAccessible> parent(atspi_accessible_get_parent(accessible, &error));
    if (error)
        g_clear_error(&error);
    return parent;
}

// Owns both arguments from the call on and frees them on each path, so the caller must not use
// them afterwards. g_free() accepts null, so a missing rectangle needs no case of its own.
std::optional<QRect> takeRect(AtspiRect* rect, GError* error) {
    if (error || !rect) {
        if (error)
            g_clear_error(&error);
        g_free(rect);
        return std::nullopt;
    }
    const QRect result(rect->x, rect->y, rect->width, rect->height);
    g_free(rect);
    return result;
}

std::optional<QRect> extentsOf(AtspiAccessible* accessible) {
    Ref<AtspiComponent> component(atspi_accessible_get_component_iface(accessible));
    if (!component)
        return std::nullopt;
    GError* error = nullptr;
    AtspiRect* rect = atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN, &error);
    const std::optional<QRect> result = takeRect(rect, error);
    if (!result || result->width() <= 0 || result->height() <= 0)
        return std::nullopt;
    return result;
}

AtspiRole roleOf(AtspiAccessible* accessible) {
    GError* error = nullptr;
    const AtspiRole role = atspi_accessible_get_role(accessible, &error);
    if (error) {
        g_clear_error(&error);
        return ATSPI_ROLE_INVALID;
    }
    return role;
}

bool hasState(AtspiAccessible* accessible, AtspiStateType state) {
    Ref<AtspiStateSet> states(atspi_accessible_get_state_set(accessible));
    return states && atspi_state_set_contains(states.get(), state);
}

Ref<AtspiAccessible> focusedDescendant(Ref<AtspiAccessible> root, bool (*accepts)(AtspiAccessible*)) {
    // Enough for a large form; a tree bigger than this is not searched to the end.
    constexpr int kMaxVisited = 4000;
    // An explicit stack instead of recursion, so a deep tree cannot exhaust the call stack. The
    // root is tested too and may itself be the answer.
    std::vector<Ref<AtspiAccessible>> pending;
    pending.push_back(std::move(root));
    for (int visited = 0; !pending.empty() && visited < kMaxVisited; ++visited) {
        Ref<AtspiAccessible> current = std::move(pending.back());
        pending.pop_back();
        if (hasState(current.get(), ATSPI_STATE_FOCUSED) && accepts(current.get()))
            return current;
        // Pushed from last to first so that the first child is popped next: with children A, B, C,
        // the whole subtree of A is searched before B.
        for (int i = childCount(current.get()) - 1; i >= 0; --i) {
            Ref<AtspiAccessible> child = childAt(current.get(), i);
            // A child that is not showing is left out together with everything below it, which
            // keeps hidden pages from using up the visit limit.
            if (child && hasState(child.get(), ATSPI_STATE_SHOWING))
                pending.push_back(std::move(child));
        }
    }
    return nullptr;
}

Ref<AtspiAccessible> applicationOf(qint64 pid) {
    Ref<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop)
        return nullptr;
    for (int i = 0, count = childCount(desktop.get()); i < count; ++i) {
        Ref<AtspiAccessible> application = childAt(desktop.get(), i);
        if (!application)
            continue;
        GError* error = nullptr;
        const guint processId = atspi_accessible_get_process_id(application.get(), &error);
        // An application that cannot give its process id is passed over, so one that is hung or
        // quitting does not end the search for the others.
        if (error) {
            g_clear_error(&error);
            continue;
        }
        if (static_cast<qint64>(processId) == pid)
            return application;
    }
    return nullptr;
}

} // namespace orbel::platform::linuxbackend::atspi
