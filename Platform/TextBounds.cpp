/*
 * Shortens long text, counting in UTF-16 units.
 */
#include "TextBounds.h"

#include <algorithm>

namespace orbel::platform {

QString boundedText(const QString& text, qsizetype limit) {
    if (text.size() <= limit)
        return text;
    // A negative limit yields an empty text.
    qsizetype end = std::max<qsizetype>(0, limit);
    // With limit 3 and a pair at indexes 2 and 3, two units remain.
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

} // namespace orbel::platform
