#pragma once

#include <QRectF>

#include <chrono>
#include <optional>

namespace orbel::platform {

// Where the text caret of another program is: the insertion point of the text that has the
// keyboard focus in that program's windows.
class TextCaret {
public:
    virtual ~TextCaret() = default;
    // The caret's rectangle in screen space, as high as the line; nullopt when the program shows
    // no focused text, does not expose it, or does not answer within `timeout` per question.
    virtual std::optional<QRectF> caretRect(qint64 pid, std::chrono::milliseconds timeout) = 0;
};

} // namespace orbel::platform
