/*
 * Stores pasteboard content as ordered items, each a list of type and bytes pairs, and converts it
 * to and from text, PNG data and file URLs. Lookups walk these lists in order and return the first
 * match. Text travels as UTF-8 and URLs as a URI list, which fileURLs parses back.
 */
#include "Pasteboard.h"

namespace orbel::platform {

QStringList PasteboardItem::types() const {
    QStringList result;
    for (const auto& [type, bytes] : representations)
        result << type;
    return result;
}

std::optional<QByteArray> PasteboardItem::data(const QString& type) const {
    for (const auto& [name, bytes] : representations) {
        if (name == type)
            return bytes;
    }
    // No value means the type is absent; a type present with no bytes gives an empty array
    // instead.
    return std::nullopt;
}

PasteboardItem PasteboardItem::text(const QString& text) {
    return PasteboardItem{{{PasteboardType::plainText, text.toUtf8()}}};
}

PasteboardItem PasteboardItem::png(const QByteArray& png) {
    return PasteboardItem{{{PasteboardType::png, png}}};
}

PasteboardItem PasteboardItem::fileURLs(const QList<QUrl>& urls) {
    QByteArray list;
    // Percent-encoding turns a line break in a file name into %0A, so it cannot split the entry.
    for (const QUrl& url : urls)
        list += url.toEncoded() + "\r\n";
    return PasteboardItem{{{PasteboardType::fileURL, list}}};
}

QStringList PasteboardContents::types() const {
    QStringList result;
    for (const PasteboardItem& item : items) {
        for (const auto& [type, bytes] : item.representations) {
            // Each type is listed once, where first seen: items with text, PNG and PNG, URL give
            // text, PNG, URL.
            if (!result.contains(type))
                result << type;
        }
    }
    return result;
}

std::optional<QByteArray> PasteboardContents::data(const QString& type) const {
    // Later items with the same type are ignored here, whereas fileURLs gathers from all items.
    for (const PasteboardItem& item : items) {
        if (auto bytes = item.data(type))
            return bytes;
    }
    return std::nullopt;
}

std::optional<QString> PasteboardContents::string() const {
    const auto bytes = data(PasteboardType::plainText);
    return bytes ? std::optional(QString::fromUtf8(*bytes)) : std::nullopt;
}

QList<QUrl> PasteboardContents::fileURLs() const {
    QList<QUrl> urls;
    for (const PasteboardItem& item : items) {
        const auto list = item.data(PasteboardType::fileURL);
        if (!list)
            continue;
        // A URI list: one URL a line, '#' starts a comment.
        for (const QByteArray& line : list->split('\n')) {
            // Splitting "a\r\nb\r\n" at \n leaves "a\r", "b\r" and an empty piece; trimming
            // removes the \r, and the empty piece is skipped.
            const QByteArray trimmed = line.trimmed();
            if (trimmed.isEmpty() || trimmed.startsWith('#'))
                continue;
            const QUrl url = QUrl::fromEncoded(trimmed, QUrl::StrictMode);
            if (url.isValid() && url.isLocalFile())
                urls << url;
        }
    }
    return urls;
}

} // namespace orbel::platform
