/*
 * Turns a capture's record into JSON and back, and keeps it as a file in the capture's folder.
 * Saving runs through encode, loading through decode, and the json helpers check each field on the
 * way. A field that cannot be written or read fails the whole record, so callers get a complete
 * one or none.
 */
#include "CaptureRecord.h"

#include "DocumentJson.h"
#include "Platform/FileSystem.h"
#include "Platform/Services.h"
#include "Platform/TextBounds.h"

namespace orbel::vistrel {

std::optional<QJsonObject> CaptureRecord::toJson() const {
    const auto scaleValue = json::numberValue(pixelScale);
    const auto documentValue = document.toJson();
    // An invalid date has to stop here: dateValue has no failure result, and date() would refuse
    // its text on the next load.
    if (!scaleValue || !documentValue || !createdAt.isValid())
        return std::nullopt;
    QJsonObject result{
        {"id", json::uuidValue(id)},
        {"createdAt", json::dateValue(createdAt)},
        {"pixelScale", *scaleValue},
        {"document", *documentValue},
    };
    if (sourceName)
        result.insert("sourceName", *sourceName);
    return result;
}

std::optional<CaptureRecord> CaptureRecord::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const auto id = json::uuid(o.value("id"));
    const auto createdAt = json::date(o.value("createdAt"));
    const auto pixelScale = json::number(o.value("pixelScale"));
    const auto document = EditDocument::fromJson(o.value("document"));
    if (!id || !createdAt || !pixelScale || !document)
        return std::nullopt;

    // The scale is taken as read, whatever its size; CaptureItem brings it into range.
    CaptureRecord record{*id, *createdAt, *pixelScale, std::nullopt, *document};
    // Absent and null both leave the name empty, but a value of another type, such as 5, rejects
    // the record.
    if (!json::isAbsent(o, "sourceName")) {
        const auto sourceName = json::string(o.value("sourceName"));
        if (!sourceName)
            return std::nullopt;
        record.sourceName = platform::boundedText(*sourceName);
    }
    return record;
}

std::optional<QByteArray> CaptureRecord::encode() const {
    return json::encodeCompact(*this);
}

std::optional<CaptureRecord> CaptureRecord::decode(const QByteArray& bytes) {
    return json::decodeBytes<CaptureRecord>(bytes);
}

platform::Result CaptureRecord::save(const QString& folder) const {
    const auto bytes = encode();
    // Fails before the file system is touched, so an earlier item.json stays as it was.
    if (!bytes)
        return platform::Result::failure(QStringLiteral("registro da captura não codificável"));
    return platform::service<platform::FileSystem>().writeAtomically(folder + "/" + kFileName, *bytes);
}

std::optional<CaptureRecord> CaptureRecord::load(const QString& folder) {
    const auto bytes =
        platform::service<platform::FileSystem>().readOwn(folder + "/" + kFileName, kMaxFileBytes);
    if (!bytes)
        return std::nullopt;
    return decode(*bytes);
}

} // namespace orbel::vistrel
