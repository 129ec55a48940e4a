#pragma once

#include "Platform/Preferences.h"
#include "Platform/TextBounds.h"
#include "SettingsValues.h"
#include "VistrelKit/Editor/DocumentJson.h"

#include <QVariant>

#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>
#include <variant>

namespace orbel::vistrel {

// Who is told after a setting is assigned.
enum class SettingHook { none, shortcuts, varal };

template <typename T> struct Bounds {
    T lowest;
    T highest;
};

// One stored setting: its key, where its value lives, and how it is read at start. The value
// kept in memory before reading, SettingsValues' initialiser, is the fallback of every reading rule.
template <typename T> struct Setting {
    const char* key;
    T SettingsValues::*field;
    // Registered as the suite's default, so that reading the absent key answers it; never written.
    bool registered = false;
    SettingHook hook = SettingHook::none;
    // Numbers only: the range a stored value is brought into when read. Assignments are not clamped.
    std::conditional_t<std::is_arithmetic_v<T>, std::optional<Bounds<T>>, std::monostate> bounds{};
    // A reading rule of the setting's own, in place of the one of its type.
    T (*read)(platform::PreferenceSuite& suite, const QString& key) = nullptr;
};

namespace detail {
template <typename T>
concept JsonValue = requires(const T& value, const QJsonValue& json) {
    value.toJson();
    T::fromJson(json);
};
// Types read by their own rule below; others need a setting's own `read`.
template <typename T>
concept ReadByType = JsonValue<T> || std::is_enum_v<T> || std::is_same_v<T, bool> ||
    std::is_same_v<T, qint64> || std::is_same_v<T, double> || std::is_same_v<T, QString>;
} // namespace detail

// The form a value is stored in; nullopt when it cannot be encoded.
template <typename T> std::optional<QVariant> storedForm(const T& value) {
    if constexpr (std::is_same_v<T, ShortcutMap>) {
        const auto bytes = encodeShortcuts(value);
        return bytes ? std::optional<QVariant>(*bytes) : std::nullopt;
    } else if constexpr (detail::JsonValue<T>) {
        const auto bytes = json::encodeCompact(value);
        return bytes ? std::optional<QVariant>(*bytes) : std::nullopt;
    } else if constexpr (std::is_enum_v<T>) {
        if constexpr (orbel::detail::kStringRaw<T>)
            return QVariant(rawValue(value));
        else
            return QVariant(qint64(rawValue(value)));
    } else {
        return QVariant::fromValue(value);
    }
}

// The value of a setting of type T as stored under `key`, read with the platform's conversions;
// `fallback` for what cannot be a T.
template <detail::ReadByType T>
T readStored(const platform::PreferenceSuite& suite, const QString& key, const T& fallback) {
    if constexpr (detail::JsonValue<T>) {
        const auto bytes = suite.data(key);
        return (bytes ? json::decodeBytes<T>(*bytes) : std::nullopt).value_or(fallback);
    } else if constexpr (std::is_enum_v<T>) {
        if constexpr (orbel::detail::kStringRaw<T>)
            return enumFromRaw<T>(suite.string(key).value_or(QString())).value_or(fallback);
        else
            return enumFromRaw<T>(suite.integer(key)).value_or(fallback);
    } else if constexpr (std::is_same_v<T, bool>) {
        return suite.boolValue(key);
    } else if constexpr (std::is_same_v<T, qint64>) {
        return suite.integer(key);
    } else if constexpr (std::is_same_v<T, double>) {
        return suite.real(key);
    } else {
        // The text settings are paths: one longer than any real path reads as the fallback.
        const auto text = suite.string(key);
        return text && platform::fitsBound(*text) ? *text : fallback;
    }
}

// Reads the setting into `values`, whose current value is the fallback.
template <typename T>
void readSetting(const Setting<T>& setting, platform::PreferenceSuite& suite, SettingsValues& values) {
    T& field = values.*setting.field;
    if (setting.read) {
        field = setting.read(suite, setting.key);
        return;
    }
    if constexpr (detail::ReadByType<T>) {
        field = readStored(suite, setting.key, field);
        if constexpr (std::is_arithmetic_v<T>) {
            if (setting.bounds) {
                // NaN is no number; it reads as the lowest value.
                if constexpr (std::is_floating_point_v<T>)
                    field = std::isnan(field) ? setting.bounds->lowest : field;
                field = std::clamp(field, setting.bounds->lowest, setting.bounds->highest);
            }
        }
    }
}

} // namespace orbel::vistrel
