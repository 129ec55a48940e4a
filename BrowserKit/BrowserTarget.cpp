#include "BrowserTarget.h"

#include "Platform/Services.h"
#include "Platform/Workspace.h"

#include <QFileInfo>

namespace orbel::browser {

std::optional<QString> BrowserTarget::bundleID() const {
    auto identity = platform::service<platform::Workspace>().applicationIdentity(appPath);
    if (!identity || identity->isEmpty())
        return std::nullopt;
    return identity;
}

QString BrowserTarget::shortName(const QString& appPath) {
    // The file manager shows a file's name when it knows no application there.
    QString name =
        platform::service<platform::Workspace>().displayName(appPath).value_or(QFileInfo(appPath).fileName());
    name.remove(QStringLiteral(".app"));
    for (const char* maker : {"Google ", "Microsoft ", "Mozilla "}) {
        if (name.startsWith(QLatin1String(maker)))
            name.remove(0, static_cast<qsizetype>(qstrlen(maker)));
    }
    return name;
}

} // namespace orbel::browser
