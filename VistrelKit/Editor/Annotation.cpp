/*
 * Turns a mark into a JSON object and back, compares two marks and derives the box that a mark's
 * two points span. Both directions are all or nothing: one value that can't be converted makes the
 * whole mark fail, so a caller never gets a partly filled one. toJson and fromJson must agree on
 * keys and value types, so a change to one needs the same change in the other.
 */
#include "Annotation.h"

#include "DocumentGeometry.h"
#include "DocumentJson.h"
#include "Platform/TextBounds.h"

namespace orbel::vistrel {

QRectF Annotation::rect() const {
    return geometry::spannedRect(start, end);
}

std::optional<QJsonObject> Annotation::toJson() const {
    const auto startValue = json::pointValue(start);
    const auto endValue = json::pointValue(end);
    const auto colorValue = color.toJson();
    // Only the points and the colour can fail to convert; the other values go in as they are.
    if (!startValue || !endValue || !colorValue)
        return std::nullopt;
    return QJsonObject{
        {"id", json::uuidValue(id)}, {"kind", rawValue(kind)},
        {"start", *startValue},      {"end", *endValue},
        {"color", *colorValue},      {"size", rawValue(size)},
        {"filled", filled},          {"text", text},
        {"number", number},          {"redactStyle", rawValue(redactStyle)},
        {"suggested", suggested},
    };
}

std::optional<Annotation> Annotation::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();

    const auto id = json::uuid(o.value("id"));
    const auto kindRaw = json::string(o.value("kind"));
    // Enums are read in two steps, first the JSON type and then the raw value, and either can
    // fail. The size is stored as an integer, the kind and the redaction style as strings.
    const auto kind = kindRaw ? enumFromRaw<AnnotationKind>(*kindRaw) : std::nullopt;
    const auto start = json::point(o.value("start"));
    const auto end = json::point(o.value("end"));
    const auto color = RGBA::fromJson(o.value("color"));
    const auto sizeRaw = json::integer(o.value("size"));
    const auto size = sizeRaw ? enumFromRaw<StrokeSize>(*sizeRaw) : std::nullopt;
    const auto filled = json::boolean(o.value("filled"));
    const auto text = json::string(o.value("text"));
    const auto number = json::integer(o.value("number"));
    const auto styleRaw = json::string(o.value("redactStyle"));
    const auto redactStyle = styleRaw ? enumFromRaw<RedactStyle>(*styleRaw) : std::nullopt;
    const auto suggested = json::boolean(o.value("suggested"));
    // This check has to stay ahead of the dereferences below. A key added to it makes documents
    // saved without that key unreadable.
    if (!id || !kind || !start || !end || !color || !size || !filled || !text || !number || !redactStyle ||
        !suggested)
        return std::nullopt;

    Annotation a;
    // Replaces the random id the new mark was made with, so a mark keeps its identity through
    // saving and loading.
    a.id = *id;
    a.kind = *kind;
    a.start = *start;
    a.end = *end;
    a.color = *color;
    a.size = *size;
    a.filled = *filled;
    // Drawn on the canvas and laid out on every paint: bounded like every stored text.
    a.text = platform::boundedText(*text);
    a.number = *number;
    a.redactStyle = *redactStyle;
    a.suggested = *suggested;
    return a;
}

// A field added to the struct has to be added here as well, or marks that differ only in it
// compare equal.
bool operator==(const Annotation& a, const Annotation& b) {
    return a.id == b.id && a.kind == b.kind && geometry::exactlyEqual(a.start, b.start) &&
           geometry::exactlyEqual(a.end, b.end) && a.color == b.color && a.size == b.size &&
           a.filled == b.filled && a.text == b.text && a.number == b.number &&
           a.redactStyle == b.redactStyle && a.suggested == b.suggested;
}

} // namespace orbel::vistrel
