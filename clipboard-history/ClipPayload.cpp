/*
 * Converts an entry's clipboard data to a binary property list and back. The two directions mirror
 * each other, so a change to the layout has to be made in both. Decoding is all or nothing: one
 * element of the wrong type rejects the whole payload.
 */
#include "ClipPayload.h"

#include "Platform/PropertyList.h"

#include <QVariantList>
#include <QVariantMap>

namespace orbel::ambrix {

namespace {
const QString kItemsKey = QStringLiteral("items");
}

std::optional<QByteArray> ClipPayload::encoded() const {
    QVariantList list;
    for (const auto& item : items) {
        QVariantMap types;
        for (auto it = item.begin(); it != item.end(); ++it)
            types.insert(it.key(), it.value());
        list.append(types);
    }
    return platform::PropertyList::encode(QVariantMap{{kItemsKey, list}},
                                          platform::PropertyList::Format::binary);
}

std::optional<ClipPayload> ClipPayload::decode(const QByteArray& bytes) {
    const auto root = platform::PropertyList::decodeDictionary(bytes);
    // A missing key yields an invalid QVariant, whose type is not a list, so this one test covers
    // both an absent and a mistyped value.
    if (!root || root->value(kItemsKey).typeId() != QMetaType::QVariantList)
        return std::nullopt;
    ClipPayload payload;
    for (const QVariant& element : root->value(kItemsKey).toList()) {
        if (element.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        const QVariantMap types = element.toMap();
        QMap<QString, QByteArray> item;
        for (auto it = types.begin(); it != types.end(); ++it) {
            if (it.value().typeId() != QMetaType::QByteArray)
                return std::nullopt;
            item.insert(it.key(), it.value().toByteArray());
        }
        payload.items.append(item);
    }
    // An empty list decodes to a payload without items, which is distinct from nullopt.
    return payload;
}

} // namespace orbel::ambrix
