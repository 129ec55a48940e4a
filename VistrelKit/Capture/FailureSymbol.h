#pragma once

#include <QString>

namespace orbel::vistrel {

// The symbol of the screenshot tool's failure toasts.
inline const QString kFailureSymbol = QStringLiteral("exclamationmark.triangle.fill");

} // namespace orbel::vistrel
