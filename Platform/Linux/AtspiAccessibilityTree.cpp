#include "AtspiAccessibilityTree.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <atspi/atspi.h>

namespace orbel::platform::linuxbackend {

namespace {
constexpr int kRegistryStartupMs = 1500;

// Owns one reference to a GObject of the library.
template <typename T> struct GObjectRef {
    T* object = nullptr;
    GObjectRef() = default;
    explicit GObjectRef(T* owned) : object(owned) {}
    GObjectRef(const GObjectRef&) = delete;
    GObjectRef& operator=(const GObjectRef&) = delete;
    GObjectRef(GObjectRef&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
    GObjectRef& operator=(GObjectRef&& other) noexcept {
        std::swap(object, other.object);
        return *this;
    }
    ~GObjectRef() {
        if (object)
            g_object_unref(object);
    }
    explicit operator bool() const { return object != nullptr; }
};

using Accessible = GObjectRef<AtspiAccessible>;

// Takes a string the library allocated.
QString takeString(gchar* text) {
    const QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

void dropError(GError*& error) {
    if (error)
        g_clear_error(&error);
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

Accessible parentOf(AtspiAccessible* accessible) {
    GError* error = nullptr;
    Accessible parent(atspi_accessible_get_parent(accessible, &error));
    dropError(error);
    return parent;
}

// The extents in X root pixels.
std::optional<QRect> extentsOf(AtspiAccessible* accessible) {
    GObjectRef<AtspiComponent> component(atspi_accessible_get_component_iface(accessible));
    if (!component)
        return std::nullopt;
    GError* error = nullptr;
    AtspiRect* rect = atspi_component_get_extents(component.object, ATSPI_COORD_TYPE_SCREEN, &error);
    if (error || !rect) {
        dropError(error);
        g_free(rect);
        return std::nullopt;
    }
    const QRect result(rect->x, rect->y, rect->width, rect->height);
    g_free(rect);
    if (result.width() <= 0 || result.height() <= 0)
        return std::nullopt;
    return result;
}

bool isShowing(AtspiAccessible* accessible) {
    GObjectRef<AtspiStateSet> states(atspi_accessible_get_state_set(accessible));
    return states && atspi_state_set_contains(states.object, ATSPI_STATE_SHOWING);
}

Accessible childAt(AtspiAccessible* accessible, const QPoint& point) {
    GObjectRef<AtspiComponent> component(atspi_accessible_get_component_iface(accessible));
    if (!component)
        return {};
    GError* error = nullptr;
    Accessible child(atspi_component_get_accessible_at_point(component.object, point.x(), point.y(),
                                                             ATSPI_COORD_TYPE_SCREEN, &error));
    dropError(error);
    return child;
}

class AtspiElement : public AccessibleElement {
public:
    AtspiElement(Accessible accessible, std::shared_ptr<Screens> screens)
        : m_accessible(std::move(accessible)), m_screens(std::move(screens)) {}

    QString role() const override {
        GError* error = nullptr;
        QString name = takeString(atspi_accessible_get_role_name(m_accessible.object, &error));
        dropError(error);
        return name;
    }
    QString roleDescription() const override {
        GError* error = nullptr;
        QString name = takeString(atspi_accessible_get_localized_role_name(m_accessible.object, &error));
        dropError(error);
        return name;
    }
    bool isWindow() const override {
        switch (roleOf(m_accessible.object)) {
        case ATSPI_ROLE_FRAME:
        case ATSPI_ROLE_WINDOW:
        case ATSPI_ROLE_DIALOG:
        case ATSPI_ROLE_ALERT:
            return true;
        default:
            break;
        }
        // Qt's top-level windows are fillers straight under their application.
        const Accessible parent = parentOf(m_accessible.object);
        return parent && roleOf(parent.object) == ATSPI_ROLE_APPLICATION;
    }
    std::optional<QRectF> frame() const override {
        const auto extents = extentsOf(m_accessible.object);
        if (!extents)
            return std::nullopt;
        return m_screens->fromQt(*extents);
    }
    std::unique_ptr<AccessibleElement> parent() const override {
        Accessible parent = parentOf(m_accessible.object);
        if (!parent || roleOf(parent.object) == ATSPI_ROLE_APPLICATION)
            return nullptr;
        return std::make_unique<AtspiElement>(std::move(parent), m_screens);
    }

private:
    Accessible m_accessible;
    std::shared_ptr<Screens> m_screens;
};

// The application's top-level window that shows the point, front-most first as the toolkit
// lists them; extents carry no stacking, so the caller has already chosen the process by its
// X window.
Accessible windowAt(AtspiAccessible* application, const QPoint& point) {
    GError* error = nullptr;
    const int count = atspi_accessible_get_child_count(application, &error);
    if (error) {
        g_clear_error(&error);
        return {};
    }
    for (int i = 0; i < count; ++i) {
        Accessible window(atspi_accessible_get_child_at_index(application, i, &error));
        dropError(error);
        if (!window || !isShowing(window.object))
            continue;
        const auto extents = extentsOf(window.object);
        if (extents && extents->contains(point))
            return window;
    }
    return {};
}

Accessible applicationOf(qint64 pid) {
    Accessible desktop(atspi_get_desktop(0));
    if (!desktop)
        return {};
    GError* error = nullptr;
    const int count = atspi_accessible_get_child_count(desktop.object, &error);
    if (error) {
        g_clear_error(&error);
        return {};
    }
    for (int i = 0; i < count; ++i) {
        Accessible application(atspi_accessible_get_child_at_index(desktop.object, i, &error));
        dropError(error);
        if (!application)
            continue;
        const guint processId = atspi_accessible_get_process_id(application.object, &error);
        if (error) {
            g_clear_error(&error);
            continue;
        }
        if (static_cast<qint64>(processId) == pid)
            return application;
    }
    return {};
}

// The accessibility bus's launcher lives on the session bus; asking it for the address starts
// the bus when needed, and an answer means libatspi can connect without aborting.
bool accessibilityBusAnswers() {
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return false;
    QDBusMessage call =
        QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
    const QDBusMessage reply = session.call(call, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           !reply.arguments().first().toString().isEmpty();
}
} // namespace

AtspiAccessibilityTree::AtspiAccessibilityTree(std::shared_ptr<Screens> screens, std::shared_ptr<Log> log)
    : m_screens(std::move(screens)), m_log(std::move(log)) {}

bool AtspiAccessibilityTree::available() {
    if (!m_available) {
        m_available = accessibilityBusAnswers() && atspi_init() >= 0;
        if (!*m_available)
            m_log->info(kProductCategory,
                        "sem barramento de acessibilidade: os elementos das janelas não podem ser lidos");
    }
    return *m_available;
}

std::unique_ptr<AccessibleElement> AtspiAccessibilityTree::elementAt(qint64 pid, const QPointF& point,
                                                                     std::chrono::milliseconds timeout) {
    if (pid <= 0 || !available())
        return nullptr;
    // The registry may still be starting on the first question; only applications are held to
    // the short answer time.
    atspi_set_timeout(static_cast<int>(timeout.count()), kRegistryStartupMs);
    const QPoint at = m_screens->toQt(point);
    Accessible application = applicationOf(pid);
    if (!application)
        return nullptr;
    Accessible current = windowAt(application.object, at);
    if (!current)
        return nullptr;
    // The hit test answers one level at a time.
    for (int depth = 0; depth < 64; ++depth) {
        Accessible child = childAt(current.object, at);
        if (!child || child.object == current.object)
            break;
        current = std::move(child);
    }
    return std::make_unique<AtspiElement>(std::move(current), m_screens);
}

} // namespace orbel::platform::linuxbackend
