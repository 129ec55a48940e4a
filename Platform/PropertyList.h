#pragma once

#include <QByteArray>
#include <QVariant>

#include <optional>

namespace orbel::platform {

// Property-list files (XML or binary) to and from the QVariant kinds a preference suite holds.
namespace PropertyList {

// Any property list, XML or binary; nullopt when the bytes are not one.
std::optional<QVariant> decode(const QByteArray& bytes);
// A property list whose root is a dictionary; nullopt otherwise.
std::optional<QVariantMap> decodeDictionary(const QByteArray& bytes);

enum class Format { xml, binary };
// Nullopt when the value holds a kind a property list cannot carry.
std::optional<QByteArray> encode(const QVariant& value, Format format = Format::xml);

} // namespace PropertyList

} // namespace orbel::platform
