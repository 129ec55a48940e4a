#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>

// The JSON building blocks of the screenshot tool's stored values (item.json, the settings'
// colour and frame). Readers are strict: a value of the wrong JSON type gives nullopt and the
// caller fails the whole value. Writers give nullopt for a number that is not finite.
namespace orbel::vistrel::json {

// Missing and null both mean "absent" for optional keys.
bool isAbsent(const QJsonObject& object, const QString& key);

std::optional<double> number(const QJsonValue& value);
// A JSON number with a whole value that fits a 64-bit integer (2 and 2.0 both qualify).
std::optional<qint64> integer(const QJsonValue& value);
std::optional<bool> boolean(const QJsonValue& value);
std::optional<QString> string(const QJsonValue& value);
// The 36-character hyphenated form, in either case.
std::optional<QUuid> uuid(const QJsonValue& value);
// [x, y]
std::optional<QPointF> point(const QJsonValue& value);
// [[x, y], [width, height]]
std::optional<QRectF> rect(const QJsonValue& value);
// Internet date and time without fractions: "2025-03-05T17:07:09Z" or with an offset "+03:00".
std::optional<QDateTime> date(const QJsonValue& value);

std::optional<QJsonValue> numberValue(double value);
std::optional<QJsonValue> pointValue(QPointF point);
std::optional<QJsonValue> rectValue(const QRectF& rect);
// Upper case, 36 characters.
QJsonValue uuidValue(const QUuid& id);
// In UTC with a trailing "Z", whole seconds.
QJsonValue dateValue(const QDateTime& date);

// A top-level JSON object from bytes; nullopt when the bytes are not one.
std::optional<QJsonObject> parseObject(const QByteArray& bytes);

// Compact bytes of any value with toJson(); nullopt when it cannot be encoded.
template <typename T> std::optional<QByteArray> encodeCompact(const T& value) {
    const auto object = value.toJson();
    if (!object)
        return std::nullopt;
    return QJsonDocument(*object).toJson(QJsonDocument::Compact);
}

// Any value with a static fromJson(), from bytes holding one JSON object.
template <typename T> std::optional<T> decodeBytes(const QByteArray& bytes) {
    const auto object = parseObject(bytes);
    if (!object)
        return std::nullopt;
    return T::fromJson(*object);
}

} // namespace orbel::vistrel::json
