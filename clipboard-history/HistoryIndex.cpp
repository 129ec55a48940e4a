#include "HistoryIndex.h"

#include "Platform/TextBounds.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <vector>

namespace orbel::ambrix::HistoryIndex {

namespace {

// Dates count seconds, with fraction, from 2001-01-01 00:00:00 UTC.
const QDateTime& indexReferenceDate() {
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

double secondsSinceReference(const QDateTime& date) {
    return static_cast<double>(indexReferenceDate().msecsTo(date)) / 1000.0;
}

QDateTime dateFromSeconds(double seconds) {
    return indexReferenceDate().addMSecs(std::llround(seconds * 1000.0));
}

QJsonObject recordOf(const ClipItem& item) {
    QJsonObject record{
        {"id", idText(item.id)},
        {"kind", rawValue(item.kind)},
        {"createdAt", secondsSinceReference(item.createdAt)},
        {"lastUsedAt", secondsSinceReference(item.lastUsedAt)},
        {"pinned", item.pinned},
        {"hasRichText", item.hasRichText},
        {"contentHash", item.contentHash},
        {"byteSize", item.byteSize},
    };
    if (item.text)
        record["text"] = *item.text;
    if (item.filePaths)
        record["filePaths"] = QJsonArray::fromStringList(*item.filePaths);
    if (item.imageWidth)
        record["imageWidth"] = *item.imageWidth;
    if (item.imageHeight)
        record["imageHeight"] = *item.imageHeight;
    if (item.sourceBundleID)
        record["sourceBundleID"] = *item.sourceBundleID;
    if (item.sourceAppName)
        record["sourceAppName"] = *item.sourceAppName;
    return record;
}

// Reads one record's fields; a missing required key or a value of the wrong type fails it.
class RecordReader {
public:
    explicit RecordReader(const QJsonObject& record) : m_record(record) {}

    bool ok() const { return m_ok; }

    QString string(const char* key) { return required(key, QJsonValue::String).toString(); }
    bool boolean(const char* key) { return required(key, QJsonValue::Bool).toBool(); }
    double number(const char* key) { return required(key, QJsonValue::Double).toDouble(); }
    // Seconds since the reference date, within some thousands of years, so that milliseconds
    // convert exactly both ways.
    QDateTime date(const char* key) {
        const double seconds = number(key);
        if (!(std::abs(seconds) <= 1.0e11)) {
            m_ok = false;
            return {};
        }
        return dateFromSeconds(seconds);
    }
    qint64 integer(const char* key) { return asInteger(required(key, QJsonValue::Double)); }

    std::optional<QString> optionalString(const char* key) {
        const QJsonValue value = optional(key, QJsonValue::String);
        return value.isString() ? std::optional(value.toString()) : std::nullopt;
    }
    std::optional<qint64> optionalInteger(const char* key) {
        const QJsonValue value = optional(key, QJsonValue::Double);
        return value.isDouble() ? std::optional(asInteger(value)) : std::nullopt;
    }
    std::optional<QStringList> optionalStrings(const char* key) {
        const QJsonValue value = optional(key, QJsonValue::Array);
        if (!value.isArray())
            return std::nullopt;
        QStringList strings;
        for (const QJsonValue& element : value.toArray()) {
            if (!element.isString())
                return fail<QStringList>();
            strings.append(element.toString());
        }
        return strings;
    }

private:
    QJsonValue required(const char* key, QJsonValue::Type type) {
        const QJsonValue value = m_record.value(QLatin1String(key));
        if (value.type() != type)
            m_ok = false;
        return value;
    }
    // Absent and null both read as no value.
    QJsonValue optional(const char* key, QJsonValue::Type type) {
        const QJsonValue value = m_record.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return QJsonValue::Undefined;
        if (value.type() != type)
            m_ok = false;
        return value;
    }
    qint64 asInteger(const QJsonValue& value) {
        const double number = value.toDouble();
        // Checked before converting: a double beyond qint64 has no defined conversion.
        if (number != std::trunc(number) || std::abs(number) > 9.0e15) {
            m_ok = false;
            return 0;
        }
        return static_cast<qint64>(number);
    }
    template <typename T> std::optional<T> fail() {
        m_ok = false;
        return std::nullopt;
    }

    const QJsonObject& m_record;
    bool m_ok = true;
};

std::optional<ClipItem> itemOf(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject record = value.toObject();
    RecordReader read(record);
    ClipItem item;
    item.id = QUuid::fromString(read.string("id"));
    const auto kind = enumFromRaw<ClipKind>(read.string("kind"));
    item.createdAt = read.date("createdAt");
    item.lastUsedAt = read.date("lastUsedAt");
    item.pinned = read.boolean("pinned");
    item.text = read.optionalString("text");
    // No path or application id is longer than the bound; names are only shown, so they are cut.
    item.filePaths = read.optionalStrings("filePaths");
    if (item.filePaths)
        item.filePaths->removeIf([](const QString& path) { return !platform::fitsBound(path); });
    item.imageWidth = read.optionalInteger("imageWidth");
    item.imageHeight = read.optionalInteger("imageHeight");
    item.hasRichText = read.boolean("hasRichText");
    item.sourceBundleID = read.optionalString("sourceBundleID");
    if (item.sourceBundleID && !platform::fitsBound(*item.sourceBundleID))
        item.sourceBundleID.reset();
    item.sourceAppName = read.optionalString("sourceAppName");
    if (item.sourceAppName)
        *item.sourceAppName = platform::boundedText(*item.sourceAppName);
    item.contentHash = read.string("contentHash");
    item.byteSize = read.integer("byteSize");
    if (!read.ok() || item.id.isNull() || !kind)
        return std::nullopt;
    item.kind = *kind;
    return item;
}

// The records that still parse in text that no longer parses as a whole, in one pass. A record
// holds no object, so a candidate runs from a '{' to the first '}' outside its strings and is
// dropped at a '{' outside them. Where a candidate starts inside a damaged record's string, its
// strings are read with the other parity; so that a record after the damage is still found, every
// '{' is a candidate, but each end is tried at most twice: at any byte the candidates reading it
// are in one of three states (outside, inside a string, after a backslash), and those in the same
// state share their end, which bounds the bytes parsed to a few times the file's size.
QList<QJsonObject> salvageableRecords(const QByteArray& bytes) {
    const qsizetype size = bytes.size();
    // boundaryFrom[i]: the first '{' or '}' outside strings when reading starts outside one at i.
    std::vector<qsizetype> boundaryFrom(static_cast<std::size_t>(size) + 1, size);
    qsizetype outside = size;
    qsizetype inString = size;
    qsizetype escaped = size;
    for (qsizetype i = size - 1; i >= 0; --i) {
        const char c = bytes[i];
        const qsizetype nextOutside = outside;
        const qsizetype nextInString = inString;
        const qsizetype nextEscaped = escaped;
        outside = (c == '{' || c == '}') ? i : c == '"' ? nextInString : nextOutside;
        inString = c == '\\' ? nextEscaped : c == '"' ? nextOutside : nextInString;
        escaped = nextInString;
        boundaryFrom[static_cast<std::size_t>(i)] = outside;
    }

    QList<QJsonObject> records;
    QHash<qsizetype, int> triesAtEnd;
    for (qsizetype start = bytes.indexOf('{'); start >= 0; start = bytes.indexOf('{', start + 1)) {
        const qsizetype end = boundaryFrom[static_cast<std::size_t>(start) + 1];
        if (end >= size || bytes[end] != '}' || ++triesAtEnd[end] > 2)
            continue;
        const QByteArray candidate = QByteArray::fromRawData(bytes.constData() + start, end - start + 1);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(candidate, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            continue;
        records.append(document.object());
        start = end;
    }
    return records;
}

} // namespace

QByteArray encode(const QList<ClipItem>& items) {
    QJsonArray records;
    for (const ClipItem& item : items)
        records.append(recordOf(item));
    return QJsonDocument(records).toJson(QJsonDocument::Compact);
}

Decoded decode(const QByteArray& bytes) {
    Decoded decoded;
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isArray()) {
        for (const QJsonObject& record : salvageableRecords(bytes)) {
            if (auto item = itemOf(record))
                decoded.items.append(std::move(*item));
        }
        decoded.wellFormed = false;
        return decoded;
    }
    const QJsonArray records = document.array();
    decoded.items.reserve(records.size());
    for (const QJsonValue& value : records) {
        if (auto item = itemOf(value))
            decoded.items.append(std::move(*item));
        else
            ++decoded.rejectedRecords;
    }
    decoded.wellFormed = decoded.rejectedRecords == 0;
    return decoded;
}

} // namespace orbel::ambrix::HistoryIndex
