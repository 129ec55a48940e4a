#pragma once

#include <QRect>

namespace orbel::platform::linuxbackend {

// The caret of a single-line field from the box its toolkit gives and the field's own extents,
// both in root pixels. Qt's line edits measure the box from the top of the field instead of from
// their text line, which every toolkit centres in the field, so the box is set on the field's
// middle line. A box outside the field, or a field taller than a few lines, is left as it is.
QRect caretOnSingleLine(const QRect& caret, const QRect& field);

} // namespace orbel::platform::linuxbackend
