#pragma once

#include <QByteArray>

namespace orbel::platform::PropertyListScan {

// Deepest nesting of elements (XML) or containers (binary) a property list may have. Real files
// stay within a dozen; the parser and every walk over its result recurse once per level.
inline constexpr int kMaxDepth = 256;

// Whether libplist may be given these bytes: nesting within kMaxDepth, no reference cycle, and no
// string or key holding U+0000 (libplist aborts on one). A false answer means the bytes are
// refused as a property list; a true one says nothing about whether they decode.
bool safeToParse(const QByteArray& bytes);

} // namespace orbel::platform::PropertyListScan
