/*
 * Answers two questions about other programs through the AT-SPI library: which element lies under
 * a point, and what kind of element has the keyboard focus. elementAt goes from the process to its
 * window and down to the deepest child, and hands out an AtspiElement that asks the library on
 * each call. focusedElementKind relies on m_focus, which both focusChanged and a search of the
 * active windows fill, and then on the process's pseudo-terminal.
 */
#include "AtspiAccessibilityTree.h"

#include "AtspiSupport.h"
#include "MessageCatalog.h"
#include "TerminalProcess.h"

namespace orbel::platform::linuxbackend {

namespace {
// The library's own Brazilian Portuguese names of the roles.
const QString kRoleNamesCatalog = QStringLiteral("/usr/share/locale/pt_BR/LC_MESSAGES/at-spi2-core.mo");

using atspi::extentsOf;
using atspi::parentOf;
using atspi::Ref;
using atspi::roleOf;

// Takes a string the library allocated.
QString takeString(gchar* text) {
    // A failed call returns null, which becomes an empty string here; g_free accepts null as well.
    const QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

// One step of the hit test. Null means that the element has no component interface, that nothing
// lies at the point or that the call failed; elementAt treats the three alike and stops there.
Ref<AtspiAccessible> childAtPoint(AtspiAccessible* accessible, const QPoint& point) {
    Ref<AtspiComponent> component(atspi_accessible_get_component_iface(accessible));
    if (!component)
        return nullptr;
    GError* error = nullptr;
    Ref<AtspiAccessible> child(atspi_component_get_accessible_at_point(component.get(), point.x(), point.y(),
                                                                       ATSPI_COORD_TYPE_SCREEN, &error));
    if (error)
        g_clear_error(&error);
    return child;
}

class AtspiElement : public AccessibleElement {
public:
    // The screens and the catalog are shared with the tree, so they live on while an element needs
    // them.
    AtspiElement(Ref<AtspiAccessible> accessible, std::shared_ptr<Screens> screens,
                 std::shared_ptr<const MessageCatalog> roleNames)
        : m_accessible(std::move(accessible)), m_screens(std::move(screens)),
          m_roleNames(std::move(roleNames)) {}

    QString role() const override {
        GError* error = nullptr;
        QString name = takeString(atspi_accessible_get_role_name(m_accessible.get(), &error));
        if (error)
            g_clear_error(&error);
        return name;
    }
    QString roleDescription() const override {
        // The program speaks Brazilian Portuguese whatever the locale it runs in.
        if (const QString translated = m_roleNames->translate(role().toUtf8()); !translated.isEmpty())
            return translated;
        GError* error = nullptr;
        QString name = takeString(atspi_accessible_get_localized_role_name(m_accessible.get(), &error));
        if (error)
            g_clear_error(&error);
        return name;
    }
    bool isWindow() const override {
        switch (roleOf(m_accessible.get())) {
        case ATSPI_ROLE_FRAME:
        case ATSPI_ROLE_WINDOW:
        case ATSPI_ROLE_DIALOG:
        case ATSPI_ROLE_ALERT:
            return true;
        default:
            break;
        }
        // Qt's top-level windows are fillers straight under their application.
        const Ref<AtspiAccessible> parent = parentOf(m_accessible.get());
        return parent && roleOf(parent.get()) == ATSPI_ROLE_APPLICATION;
    }
    std::optional<QRectF> frame() const override {
        const auto extents = extentsOf(m_accessible.get());
        if (!extents)
            return std::nullopt;
        // The library's extents are in Qt's screen coordinates; callers get the space in which
        // elementAt takes its point.
        return m_screens->fromQt(*extents);
    }
    std::unique_ptr<AccessibleElement> parent() const override {
        Ref<AtspiAccessible> parent = parentOf(m_accessible.get());
        // The application node is not handed out, so a walk up the parents ends with null after
        // the top-level window.
        if (!parent || roleOf(parent.get()) == ATSPI_ROLE_APPLICATION)
            return nullptr;
        return std::make_unique<AtspiElement>(std::move(parent), m_screens, m_roleNames);
    }

private:
    Ref<AtspiAccessible> m_accessible;
    std::shared_ptr<Screens> m_screens;
    std::shared_ptr<const MessageCatalog> m_roleNames;
};

// The application's showing top-level window under the point. Extents carry no stacking, so the
// caller has already chosen the process by its X window.
Ref<AtspiAccessible> windowAt(AtspiAccessible* application, const QPoint& point) {
    for (int i = 0, count = atspi::childCount(application); i < count; ++i) {
        Ref<AtspiAccessible> window = atspi::childAt(application, i);
        if (!window || !atspi::hasState(window.get(), ATSPI_STATE_SHOWING))
            continue;
        const auto extents = extentsOf(window.get());
        if (extents && extents->contains(point))
            return window;
    }
    return nullptr;
}
} // namespace

AtspiAccessibilityTree::AtspiAccessibilityTree(std::shared_ptr<Screens> screens, std::shared_ptr<Log> log)
    : m_screens(std::move(screens)), m_log(std::move(log)) {}

AtspiAccessibilityTree::~AtspiAccessibilityTree() {
    // Null when no focus question got as far as listening. The listener holds a bare pointer to
    // this object, so it must be deregistered, under the same event name, before the object goes.
    if (!m_focusListener)
        return;
    atspi_event_listener_deregister(m_focusListener, "object:state-changed:focused", nullptr);
    g_object_unref(m_focusListener);
}

std::unique_ptr<AccessibleElement> AtspiAccessibilityTree::elementAt(qint64 pid, const QPointF& point,
                                                                     std::chrono::milliseconds timeout) {
    if (pid <= 0 || !atspi::available(*m_log))
        return nullptr;
    atspi::setTimeout(timeout);
    const QPoint at = m_screens->toQt(point);
    Ref<AtspiAccessible> application = atspi::applicationOf(pid);
    if (!application)
        return nullptr;
    Ref<AtspiAccessible> current = windowAt(application.get(), at);
    if (!current)
        return nullptr;
    // The hit test answers one level at a time.
    for (int depth = 0; depth < 64; ++depth) {
        // For a frame holding a panel holding a button, the third lookup finds nothing and the
        // button is kept. An element that names itself ends the walk too, and the limit of 64
        // stops one whose nodes lead back to each other.
        Ref<AtspiAccessible> child = childAtPoint(current.get(), at);
        if (!child || child.get() == current.get())
            break;
        current = std::move(child);
    }
    // Read once, when the first element is found, and then shared by the later ones.
    if (!m_roleNames)
        m_roleNames = std::make_shared<const MessageCatalog>(MessageCatalog::fromFile(kRoleNamesCatalog));
    return std::make_unique<AtspiElement>(std::move(current), m_screens, m_roleNames);
}

namespace {
FocusedElementKind kindOf(AtspiAccessible* accessible) {
    switch (roleOf(accessible)) {
    case ATSPI_ROLE_PASSWORD_TEXT:
        return FocusedElementKind::password;
    case ATSPI_ROLE_TERMINAL:
        return FocusedElementKind::terminal;
    default:
        return FocusedElementKind::ordinary;
    }
}

// Takes a reference of its own, given back by the deleter, so the element outlives the event or
// the Ref it came from.
std::shared_ptr<AtspiAccessible> held(AtspiAccessible* accessible) {
    return std::shared_ptr<AtspiAccessible>(static_cast<AtspiAccessible*>(g_object_ref(accessible)),
                                            [](AtspiAccessible* object) { g_object_unref(object); });
}

std::optional<qint64> pidOf(AtspiAccessible* accessible) {
    GError* error = nullptr;
    const guint pid = atspi_accessible_get_process_id(accessible, &error);
    if (error) {
        g_clear_error(&error);
        return std::nullopt;
    }
    return qint64(pid);
}
} // namespace

// Called by the library with the tree as user data. The event belongs to this function, so both
// ways out free it; held keeps the source alive beyond that.
void AtspiAccessibilityTree::focusChanged(AtspiEvent* event, void* tree) {
    auto* self = static_cast<AtspiAccessibilityTree*>(tree);
    if (!event || !event->source) {
        g_boxed_free(atspi_event_get_type(), event);
        return;
    }
    const auto pid = pidOf(event->source);
    // detail1 is 1 for an element that gains the focus and 0 for one that loses it. A loss counts
    // only for the process remembered: if process 20 gained the focus and process 10's loss
    // arrives late, 20 stays.
    if (event->detail1 == 1 && pid)
        self->m_focus = Focus{*pid, kindOf(event->source), held(event->source)};
    else if (event->detail1 == 0 && pid && self->m_focus && self->m_focus->pid == *pid)
        // The element lost the focus and none is named yet: look again at the next question.
        self->m_focus.reset();
    g_boxed_free(atspi_event_get_type(), event);
}

// Listening starts with the first focus question. If registration fails, the listener stays set
// and is not tried again; searchFocus then finds the focus by walking the windows.
void AtspiAccessibilityTree::listenForFocus() {
    if (m_focusListener)
        return;
    m_focusListener = atspi_event_listener_new(&AtspiAccessibilityTree::focusChanged, this, nullptr);
    GError* error = nullptr;
    if (!atspi_event_listener_register(m_focusListener, "object:state-changed:focused", &error) && error)
        g_clear_error(&error);
}

// The pseudo-terminal is looked at only when the tree gives no answer, so a program whose tree
// names an ordinary element is reported as ordinary even if it runs a terminal.
FocusedElementKind AtspiAccessibilityTree::focusedElementKind(qint64 pid) {
    if (pid <= 0)
        return FocusedElementKind::unknown;
    const FocusedElementKind kind = searchFocus(pid);
    if (kind != FocusedElementKind::unknown)
        return kind;
    // xterm and its kin have no tree; a terminal is still told by the pseudo-terminal it runs.
    return runsTerminal(pid) ? FocusedElementKind::terminal : FocusedElementKind::unknown;
}

FocusedElementKind AtspiAccessibilityTree::searchFocus(qint64 pid) {
    if (!atspi::available(*m_log))
        return FocusedElementKind::unknown;
    listenForFocus();
    // A focus event may have been missed: the element told last must still have the focus.
    if (m_focus && m_focus->pid == pid && atspi::hasState(m_focus->element.get(), ATSPI_STATE_FOCUSED))
        return m_focus->kind;
    constexpr std::chrono::milliseconds kSearchTimeout{250};
    atspi::setTimeout(kSearchTimeout);
    Ref<AtspiAccessible> application = atspi::applicationOf(pid);
    if (!application)
        return FocusedElementKind::unknown;
    for (int i = 0, count = atspi::childCount(application.get()); i < count; ++i) {
        Ref<AtspiAccessible> window = atspi::childAt(application.get(), i);
        if (!window || !atspi::hasState(window.get(), ATSPI_STATE_ACTIVE))
            continue;
        Ref<AtspiAccessible> focused =
            atspi::focusedDescendant(std::move(window), [](AtspiAccessible*) { return true; });
        if (!focused)
            continue;
        // Remembered, so the next question for this process needs no walk while the element keeps
        // the focus.
        m_focus = Focus{pid, kindOf(focused.get()), held(focused.get())};
        return m_focus->kind;
    }
    return FocusedElementKind::unknown;
}

} // namespace orbel::platform::linuxbackend
