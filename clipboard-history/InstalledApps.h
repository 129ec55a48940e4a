#pragma once

#include <QIcon>
#include <QString>

#include <optional>

namespace orbel::ambrix {

// The icon of the installed application with that identity; a null icon when it has none or is
// not installed (any more).
QIcon appIcon(const std::optional<QString>& bundleID);
// The installed application's own name, else the well-known name of the identity, else the
// identity itself.
QString appName(const QString& bundleID);

} // namespace orbel::ambrix
