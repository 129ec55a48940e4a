#pragma once

#include "ClipKind.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace orbel::ambrix {

// One entry of the clipboard history: the record of "history.json". Its payload lives in a file
// of its own so that the index stays small.
struct ClipItem {
    QUuid id;
    ClipKind kind = ClipKind::text;
    QDateTime createdAt;
    QDateTime lastUsedAt;
    bool pinned = false;
    std::optional<QString> text;
    std::optional<QStringList> filePaths;
    std::optional<qint64> imageWidth;
    std::optional<qint64> imageHeight;
    bool hasRichText = false;
    std::optional<QString> sourceBundleID;
    std::optional<QString> sourceAppName;
    QString contentHash;
    qint64 byteSize = 0;

    bool operator==(const ClipItem&) const = default;

    QList<QUrl> fileURLs() const;
    // The one-line title of the entry in the menus.
    QString menuTitle() const;
    // Whether the entry answers a search query (already trimmed and not empty).
    bool matches(const QString& query) const;
};

// The canonical upper-case text form that names an entry's files.
QString idText(const QUuid& id);

} // namespace orbel::ambrix
