#pragma once

#include "Platform/KeyEvent.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace orbel::browser {

// What one key does in the choice prompt, with `count` targets and the highlight at `index`.
struct PromptKey {
    enum class Effect {
        // Not for the prompt: Escape and the rest go on to the window's own handling.
        ignored,
        // The highlight moved (or stayed, with one target): the key is used all the same.
        moved,
        // The target at `index` is chosen.
        chosen,
        // Command-C: the link goes to the clipboard and the prompt closes with no choice.
        copied,
    };

    Effect effect = Effect::ignored;
    int index = 0;

    // `plain` is what the key types with no modifier ("1" for the 1 key, on either keyboard part).
    static PromptKey handle(const platform::KeyEvent& key, const std::optional<QString>& plain, int count,
                            int index);
};

// Where the prompt goes: centred on the pointer, kept 8 points inside the visible frame of the
// screen under it (or the main screen); the right and top margins win when it is too large.
QPointF promptOrigin(const QPointF& pointer, const QSizeF& size, const std::optional<QRectF>& visibleFrame);

} // namespace orbel::browser
