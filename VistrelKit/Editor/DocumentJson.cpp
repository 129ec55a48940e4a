/*
 * Converts between JSON values and the types a capture document is made of. Readers check the JSON
 * type before converting and answer nullopt on a mismatch, where Qt's own conversions would
 * quietly give a default. Points and rectangles are built from number pairs, so the finite-number
 * check in number() and pairValue() covers them too. Writers of numbers can fail for the same
 * reason, while uuidValue and dateValue always return a value.
 */
#include "DocumentJson.h"

#include <QJsonArray>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace orbel::vistrel::json {

bool isAbsent(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    return value.isUndefined() || value.isNull();
}

std::optional<double> number(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (!std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<qint64> integer(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    // toInteger answers its fallback unless the number is whole and fits; two fallbacks tell them apart.
    const qint64 a = value.toInteger(0);
    const qint64 b = value.toInteger(1);
    // 7 comes back as 7 from both calls and is accepted; 2.5 gives 0 and 1, which differ, so it is
    // refused.
    if (a != b)
        return std::nullopt;
    return a;
}

std::optional<bool> boolean(const QJsonValue& value) {
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

std::optional<QString> string(const QJsonValue& value) {
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<QUuid> uuid(const QJsonValue& value) {
    // Checked up front because QUuid::fromString also takes other forms, such as braces, and
    // reports bad text only as a null id.
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    const auto text = string(value);
    if (!text || !pattern.match(*text).hasMatch())
        return std::nullopt;
    return QUuid::fromString(*text);
}

namespace {
std::optional<std::pair<double, double>> pair(const QJsonValue& value) {
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    // Exactly two entries are required; extra ones are not ignored.
    if (array.size() != 2)
        return std::nullopt;
    const auto first = number(array.at(0));
    const auto second = number(array.at(1));
    if (!first || !second)
        return std::nullopt;
    return std::pair{*first, *second};
}

std::optional<QJsonValue> pairValue(double first, double second) {
    // JSON has no form for infinity or NaN, so the caller is told instead of a null being written.
    if (!std::isfinite(first) || !std::isfinite(second))
        return std::nullopt;
    return QJsonArray{first, second};
}
} // namespace

std::optional<QPointF> point(const QJsonValue& value) {
    const auto xy = pair(value);
    if (!xy)
        return std::nullopt;
    return QPointF(xy->first, xy->second);
}

// The form is origin, then size: [[10, 20], [30, 40]] is x 10, y 20, width 30, height 40. Negative
// sizes pass through unchanged.
std::optional<QRectF> rect(const QJsonValue& value) {
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    if (array.size() != 2)
        return std::nullopt;
    const auto origin = pair(array.at(0));
    const auto size = pair(array.at(1));
    if (!origin || !size)
        return std::nullopt;
    return QRectF(origin->first, origin->second, size->first, size->second);
}

std::optional<QDateTime> date(const QJsonValue& value) {
    // The zone is mandatory, since Qt would read a time without one as local and the instant would
    // depend on the machine.
    static const QRegularExpression pattern(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:?\\d{2})$"));
    const auto text = string(value);
    if (!text || !pattern.match(*text).hasMatch())
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(*text, Qt::ISODate);
    // The pattern checks only the shape: 30 February matches it and is refused here.
    if (!parsed.isValid())
        return std::nullopt;
    // 14:07:09-03:00 becomes 17:07:09 UTC.
    return parsed.toUTC();
}

std::optional<QJsonValue> numberValue(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    return QJsonValue(value);
}

std::optional<QJsonValue> pointValue(QPointF point) {
    return pairValue(point.x(), point.y());
}

std::optional<QJsonValue> rectValue(const QRectF& rect) {
    const auto origin = pairValue(rect.x(), rect.y());
    const auto size = pairValue(rect.width(), rect.height());
    if (!origin || !size)
        return std::nullopt;
    return QJsonArray{*origin, *size};
}

// Qt writes the digits in lower case, hence toUpper; uuid() reads both.
QJsonValue uuidValue(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Milliseconds are cut off, so a date that had some no longer equals the original once read back.
QJsonValue dateValue(const QDateTime& date) {
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

std::optional<QJsonObject> parseObject(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Valid JSON with an array at its root is refused too.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace orbel::vistrel::json
