/*
 * Finds where the text caret of another process stands on the screen. The path runs from the
 * process's application to its active window, to the focused element that has a text interface,
 * and to the box of the character at the caret offset. A box that is missing or unusable ends in
 * no caret rather than a guessed one. The result is converted by Screens just before it is
 * returned.
 */
#include "AtspiTextCaret.h"

#include "AtspiSupport.h"
#include "SingleLineCaret.h"

#include <memory>
#include <vector>

namespace orbel::platform::linuxbackend {

namespace {

using atspi::childAt;
using atspi::childCount;
using atspi::hasState;
using atspi::Ref;

// The focused element under `root` that holds text.
Ref<AtspiAccessible> focusedText(Ref<AtspiAccessible> root) {
    // The text interface is fetched only to see that it exists and is released at once;
    // caretRect() fetches it again for the element found.
    return atspi::focusedDescendant(std::move(root), [](AtspiAccessible* accessible) {
        return Ref<AtspiText>(atspi_accessible_get_text_iface(accessible)) != nullptr;
    });
}

std::optional<QRect> characterExtents(AtspiText* text, int offset) {
    GError* error = nullptr;
    AtspiRect* rect = atspi_text_get_character_extents(text, offset, ATSPI_COORD_TYPE_SCREEN, &error);
    return atspi::takeRect(rect, error);
}

// The caret in X root pixels. At the end of the text toolkits answer an empty box (Qt at 0,0,
// GTK with no width): the caret then stands at the right edge of the character before it.
std::optional<QRect> caretExtents(AtspiText* text) {
    GError* error = nullptr;
    const int offset = atspi_text_get_caret_offset(text, &error);
    if (error) {
        g_clear_error(&error);
        return std::nullopt;
    }
    if (offset < 0)
        return std::nullopt;
    const auto here = characterExtents(text, offset);
    if (here && here->width() > 0 && here->height() > 0)
        return here;
    // At offset 0 there is no character before the caret to measure from.
    if (offset == 0)
        return std::nullopt;
    const auto before = characterExtents(text, offset - 1);
    if (!before || before->height() <= 0 || (before->x() == 0 && before->y() == 0))
        return std::nullopt;
    // A one-pixel-wide caret: a previous character at x 100 with width 8 puts it at x 108, with
    // that character's top and height.
    return QRect(before->x() + before->width(), before->y(), 1, before->height());
}

} // namespace

AtspiTextCaret::AtspiTextCaret(std::shared_ptr<Screens> screens, std::shared_ptr<Log> log)
    : m_screens(std::move(screens)), m_log(std::move(log)) {}

std::optional<QRectF> AtspiTextCaret::caretRect(qint64 pid, std::chrono::milliseconds timeout) {
    if (pid <= 0 || !atspi::available(*m_log))
        return std::nullopt;
    atspi::setTimeout(timeout);
    Ref<AtspiAccessible> application = atspi::applicationOf(pid);
    if (!application)
        return std::nullopt;
    for (int i = 0, count = childCount(application.get()); i < count; ++i) {
        Ref<AtspiAccessible> window = childAt(application.get(), i);
        if (!window || !hasState(window.get(), ATSPI_STATE_ACTIVE))
            continue;
        Ref<AtspiAccessible> focused = focusedText(std::move(window));
        // An active window without focused text does not end the search; the next window is tried.
        if (!focused)
            continue;
        Ref<AtspiText> text(atspi_accessible_get_text_iface(focused.get()));
        const auto extents = text ? caretExtents(text.get()) : std::nullopt;
        // A box placed exactly at 0,0 is taken as a toolkit that does not know the position, even
        // when the box has a size.
        if (!extents || (extents->x() == 0 && extents->y() == 0))
            return std::nullopt;
        // Only a single-line field is adjusted by its own extents; when those cannot be read, the
        // character's box is used as it is.
        if (!hasState(focused.get(), ATSPI_STATE_MULTI_LINE)) {
            if (const auto field = atspi::extentsOf(focused.get()))
                return m_screens->fromQt(caretOnSingleLine(*extents, *field));
        }
        return m_screens->fromQt(*extents);
    }
    return std::nullopt;
}

} // namespace orbel::platform::linuxbackend
