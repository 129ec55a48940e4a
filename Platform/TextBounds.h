#pragma once

#include <QString>

namespace orbel::platform {

// Texts from storage or from other programs that are shown (names, labels, titles, rule texts,
// paths) are cut to this many characters where they are read, and no label lays out more: no real
// one comes near it, and shaping megabytes of text stalls the main thread for good.
inline constexpr qsizetype kShownTextLimit = 4096;
// Links run longer than names; past this they are no link anyone follows.
inline constexpr qsizetype kLinkTextLimit = 65536;

// The text's first `limit` characters, never cutting a surrogate pair in two.
QString boundedText(const QString& text, qsizetype limit = kShownTextLimit);
// Whether a text that is an identity (a path, a link, an application id) fits: cut, it would
// name something else, so one that does not fit is passed over instead.
inline bool fitsBound(const QString& text, qsizetype limit = kShownTextLimit) {
    return text.size() <= limit;
}

} // namespace orbel::platform
