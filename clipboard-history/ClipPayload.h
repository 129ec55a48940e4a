#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace orbel::ambrix {

// The raw clipboard data of one entry: per item, in order, each kept type's bytes. Stored as
// "Items/<id>.plist", a binary property list {"items": [{type: data}, ...]}.
struct ClipPayload {
    QList<QMap<QString, QByteArray>> items;

    bool operator==(const ClipPayload&) const = default;

    std::optional<QByteArray> encoded() const;
    // Nullopt for bytes that are not such a property list.
    static std::optional<ClipPayload> decode(const QByteArray& bytes);
};

} // namespace orbel::ambrix
