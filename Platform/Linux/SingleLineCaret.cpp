#include "SingleLineCaret.h"

namespace orbel::platform::linuxbackend {

namespace {
// Room for padding and a frame around one line; a taller field may hold a text of its own layout.
constexpr int kMaxLinesHigh = 3;
} // namespace

QRect caretOnSingleLine(const QRect& caret, const QRect& field) {
    if (caret.height() <= 0 || field.height() > kMaxLinesHigh * caret.height() || caret.top() < field.top() ||
        caret.bottom() > field.bottom())
        return caret;
    // An odd pixel left over goes above the line, as Qt lays it out.
    return caret.translated(0, field.top() + (field.height() - caret.height() + 1) / 2 - caret.top());
}

} // namespace orbel::platform::linuxbackend
