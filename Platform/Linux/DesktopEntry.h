#pragma once

#include "../Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <map>
#include <optional>
#include <vector>

namespace orbel::platform::linuxbackend {

// The [Desktop Entry] group of an XDG desktop file, read by the freedesktop.org rules:
// escapes in strings, ';'-separated lists, localised keys and the Exec line with
// its quoting and field codes.
class DesktopEntry {
public:
    // Nullopt when the text has no [Desktop Entry] group.
    static std::optional<DesktopEntry> parse(const QByteArray& contents, const QString& path = {});
    static std::optional<DesktopEntry> load(const QString& path);

    const QString& path() const { return m_path; }
    bool has(const QString& key) const { return m_values.count(key) > 0; }
    // The value with its escapes (\s \n \t \r \\) resolved; empty when absent.
    QString string(const QString& key) const;
    // The best match for the locales (most preferred first, as "pt_BR" or "pt_BR.UTF-8"),
    // falling back to the unlocalised key.
    QString localeString(const QString& key, const QStringList& locales) const;
    QStringList list(const QString& key) const;
    bool boolean(const QString& key) const;

    // An application that may be shown and launched: Type=Application and not Hidden.
    bool isApplication() const;

    // One command line per launch. An Exec line that takes a single link (%u, %f) gives one
    // launch per link; one that takes several (%U, %F) gives a single launch. Nothing is ever
    // handed to a shell: each link stays one argument, whatever characters it holds. Fails for
    // a malformed line, an unknown field code, or links the line has no place for.
    // `extraArguments` go where the entry's own arguments end: before the link's field code (and
    // before Flatpak's "@@u" forwarding marker in front of it), else at the end of the line. Never
    // right after the first word, which may be a wrapper such as env, flatpak or a snap launcher.
    Result expandExec(const QList<QUrl>& urls, const QStringList& locales, std::vector<QStringList>* commands,
                      const QStringList& extraArguments = {}) const;

    // The keys of the [Desktop Entry] group as written (localised ones with their suffix).
    const std::map<QString, QString>& rawValues() const { return m_values; }

private:
    QString m_path;
    std::map<QString, QString> m_values;
};

// The identifier of a desktop file below an "applications" folder: its path relative to the
// folder with '/' turned into '-', without ".desktop" ("kde4/konqueror.desktop" → "kde4-konqueror").
QString desktopFileIdentity(const QString& relativePath);

} // namespace orbel::platform::linuxbackend
