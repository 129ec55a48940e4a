#pragma once

#include <QString>

namespace orbel::vistrel {

// A path in `folder` that names no file yet: "base.extension", else "base (2).extension",
// "base (3).extension"... An empty extension adds no dot.
QString freeFilePath(const QString& folder, const QString& baseName, const QString& extension);

} // namespace orbel::vistrel
