/*
 * Translates between property-list bytes and QVariant trees by way of libplist's node trees.
 * Decoding checks the size, has the scan in PropertyListScan.h approve the bytes, parses them into
 * nodes and then copies those into Qt values. Encoding builds nodes from the value first and then
 * serialises them as XML or binary. Both directions are all or nothing: one element that cannot be
 * carried over makes the whole call return nullopt, so callers do not receive a partial tree.
 */
#include "PropertyList.h"

#include "PropertyListScan.h"

#include <QDateTime>
#include <QTimeZone>

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

namespace orbel::platform::PropertyList {

namespace {

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
const QDateTime& referenceDate() {
    // Built on first use and shared by both directions, so they count from the same instant: 86400
    // seconds reads as 2001-01-02 00:00 UTC.
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

// plist_t is a plain void pointer, so unique_ptr needs this deleter. Freeing a root frees its
// whole tree; only roots may be held this way, not nodes already inside an array or dictionary.
struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Copies a node and everything below it, so the result stays valid after the tree is freed. It
// recurses once per level and relies on decode having bounded the nesting beforehand.
std::optional<QVariant> toVariant(plist_t node) {
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return QVariant(value != 0);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // The cast keeps the 64 bits as they are: 2^64 - 1 comes out as -1, which undoes the cast
        // toNode applies to negative integers.
        return QVariant::fromValue<qint64>(static_cast<qint64>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return QVariant(value);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* value = plist_get_string_ptr(node, &length);
        // The length becomes a signed Qt size below, so a value beyond that range is refused
        // before the cast.
        if (!value || length > static_cast<uint64_t>(std::numeric_limits<qsizetype>::max()))
            return std::nullopt;
        return QVariant(QString::fromUtf8(value, static_cast<qsizetype>(length)));
    }
    case PLIST_DATA: {
        char* value = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &value, &length);
        // QByteArray takes its own copy, which is why libplist's buffer can be freed straight
        // after. Empty data may come without a buffer and becomes an empty array.
        QByteArray bytes(value ? value : "", static_cast<qsizetype>(length));
        std::free(value);
        return QVariant(bytes);
    }
    case PLIST_DATE: {
        int32_t sec = 0;
        int32_t usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // libplist cuts the stored double towards zero and hands the fraction without its sign, so
        // a date before 2001 lies `usec` before `sec`, not after it. Rounded, not cut: cutting lost
        // a millisecond per save.
        const qint64 fraction = std::lround(usec / 1000.0);
        const qint64 ms = static_cast<qint64>(sec) * 1000 + (sec < 0 ? -fraction : fraction);
        return QVariant(referenceDate().addMSecs(ms));
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t count = plist_array_get_size(node);
        for (uint32_t i = 0; i < count; ++i) {
            auto item = toVariant(plist_array_get_item(node, i));
            if (!item)
                return std::nullopt;
            list.append(*item);
        }
        return QVariant(list);
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iter, &key, &value);
            // A missing value marks the end of the dictionary.
            if (!value) {
                std::free(key);
                break;
            }
            auto item = toVariant(value);
            const QString name = QString::fromUtf8(key ? key : "");
            // The key belongs to this loop and is released before the item is checked, so the
            // early return has only the iterator left to free.
            std::free(key);
            if (!item) {
                std::free(iter);
                return std::nullopt;
            }
            map.insert(name, *item);
        }
        std::free(iter);
        return QVariant(map);
    }
    // A UID turns into an ordinary integer, so encoding the result again writes an integer node,
    // not a UID.
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return QVariant::fromValue<qint64>(static_cast<qint64>(value));
    }
    default:
        return std::nullopt;
    }
}

// Builds a node tree that the caller owns, or returns null when the value or anything nested in it
// has no property-list form. An invalid QVariant is among those refused.
plist_t toNode(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return plist_new_uint(static_cast<uint64_t>(value.toLongLong()));
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UShort:
        return plist_new_uint(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QString:
        if (value.toString().contains(QChar(0)))
            return nullptr; // libplist's strings end at the first zero
        return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), static_cast<uint64_t>(bytes.size()));
    }
    // libplist adds the microseconds to the seconds, so the fraction must not be negative. For
    // 1500 ms before the reference date, the division gives -1 and -500, which becomes -2 seconds
    // plus 500000 microseconds. toVariant then gets -1 and 500000 back and returns -1500 ms.
    case QMetaType::QDateTime: {
        const qint64 ms = referenceDate().msecsTo(value.toDateTime());
        qint64 sec = ms / 1000;
        qint64 rest = ms % 1000;
        if (rest < 0) {
            rest += 1000;
            sec -= 1;
        }
        return plist_new_date(static_cast<int32_t>(sec), static_cast<int32_t>(rest * 1000));
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        plist_t array = plist_new_array();
        for (const QVariant& item : value.toList()) {
            plist_t node = toNode(item);
            if (!node) {
                // Items appended so far belong to the array, so freeing it releases them too.
                plist_free(array);
                return nullptr;
            }
            plist_array_append_item(array, node);
        }
        return array;
    }
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            // Keys go to libplist as zero-terminated strings, so one holding U+0000 would be cut
            // short and could collide with another key. The whole dictionary is refused instead.
            plist_t node = it.key().contains(QChar(0)) ? nullptr : toNode(it.value());
            if (!node) {
                plist_free(dict);
                return nullptr;
            }
            plist_dict_set_item(dict, it.key().toUtf8().constData(), node);
        }
        return dict;
    }
    default:
        return nullptr;
    }
}

} // namespace

std::optional<QVariant> decode(const QByteArray& bytes) {
    // libplist takes 32-bit lengths, so larger input is refused before the cast below could
    // shorten it.
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    // libplist recurses once per level and aborts on a string holding U+0000: such files are
    // refused before it sees them.
    if (!PropertyListScan::safeToParse(bytes))
        return std::nullopt;
    // Stays null when parsing fails, which is the failure signal tested below.
    plist_t root = nullptr;
    const auto length = static_cast<uint32_t>(bytes.size());
    if (plist_is_binary(bytes.constData(), length))
        plist_from_bin(bytes.constData(), length, &root);
    else
        plist_from_xml(bytes.constData(), length, &root);
    if (!root)
        return std::nullopt;
    PlistPtr owner(root);
    return toVariant(root);
}

std::optional<QVariantMap> decodeDictionary(const QByteArray& bytes) {
    auto value = decode(bytes);
    if (!value || value->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value->toMap();
}

// The default case in toNode is what turns an unsupported kind into nullopt here.
std::optional<QByteArray> encode(const QVariant& value, Format format) {
    plist_t root = toNode(value);
    if (!root)
        return std::nullopt;
    PlistPtr owner(root);
    char* out = nullptr;
    uint32_t length = 0;
    if (format == Format::xml) {
        plist_to_xml(root, &out, &length);
    } else {
        plist_to_bin(root, &out, &length);
    }
    if (!out)
        return std::nullopt;
    // The bytes are copied before the buffer goes back to libplist through the release function
    // that matches the writer used.
    QByteArray bytes(out, static_cast<qsizetype>(length));
    if (format == Format::xml)
        plist_to_xml_free(out);
    else
        plist_to_bin_free(out);
    return bytes;
}

} // namespace orbel::platform::PropertyList
