/*
 * Asks the workspace for an application's identity and display name, and derives from them the
 * texts that targets show and store.
 */
#include "BrowserTarget.h"

#include "Platform/Services.h"
#include "Platform/Workspace.h"

#include <QFileInfo>

namespace orbel::browser {

std::optional<QString> BrowserTarget::bundleID() const {
    auto identity = platform::service<platform::Workspace>().applicationIdentity(appPath);
    // An empty identity is folded into nullopt, so callers have a single case for "none".
    if (!identity || identity->isEmpty())
        return std::nullopt;
    return identity;
}

QString BrowserTarget::appName(const QString& appPath) {
    QString name = platform::service<platform::Workspace>().displayName(appPath).value_or(QString());
    if (name.isEmpty()) {
        // The file manager shows a file's name when it knows no application there.
        name = QFileInfo(appPath).fileName();
        // The suffix has 8 characters: "firefox.desktop" becomes "firefox".
        if (name.endsWith(QStringLiteral(".desktop")))
            name.chop(8);
    }
    return name.remove(QStringLiteral(".app"));
}

QString BrowserTarget::shortName(const QString& appPath) {
    QString name = appName(appPath);
    for (const char* maker : {"Google ", "Microsoft ", "Mozilla "}) {
        // The trailing space is part of the prefix, so only a whole leading word goes: "Microsoft
        // Edge" gives "Edge".
        if (name.startsWith(QLatin1String(maker)))
            name.remove(0, static_cast<qsizetype>(qstrlen(maker)));
    }
    return name;
}

std::optional<QString> BrowserTarget::storedProfile(const std::optional<QString>& profile) {
    if (!profile)
        return std::nullopt;
    // " Profile 1 " is stored as "Profile 1", the inner space kept; a text of blanks alone becomes
    // nullopt.
    QString trimmed = trimmedOfBlanks(*profile);
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

QString trimmedOfBlanks(const QString& text) {
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype start = 0;
    qsizetype end = text.size();
    // On a text of blanks alone this loop runs up to `end`, the next one does nothing, and the
    // result is empty.
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

} // namespace orbel::browser
