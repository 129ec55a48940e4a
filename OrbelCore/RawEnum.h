#pragma once

#include <QString>

#include <array>
#include <optional>
#include <type_traits>
#include <utility>

namespace orbel {

// Enumerations that are stored by a raw value (a string or an integer) specialise this table:
//
//   template <> struct EnumTable<Fruit> {
//       static constexpr std::array cases{std::pair{Fruit::apple, "apple"}, std::pair{Fruit::pear, "pear"}};
//   };
//
// The table's order is the enumeration's case order (pickers, `allCases`).
template <typename E> struct EnumTable;

namespace detail {
template <typename E>
using EnumRaw = typename std::remove_cvref_t<decltype(EnumTable<E>::cases[0])>::second_type;
template <typename E> constexpr bool kStringRaw = std::is_same_v<EnumRaw<E>, const char*>;
} // namespace detail

// Every case, in declaration order.
template <typename E> constexpr auto allCases() {
    std::array<E, EnumTable<E>::cases.size()> result{};
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = EnumTable<E>::cases[i].first;
    return result;
}

// The stored form of a case: a QString for string-backed enumerations, the integer otherwise.
template <typename E> auto rawValue(E value) {
    for (const auto& [c, raw] : EnumTable<E>::cases) {
        if (c == value) {
            if constexpr (detail::kStringRaw<E>)
                return QString::fromUtf8(raw);
            else
                return raw;
        }
    }
    // Unreachable for a value of the enumeration; keeps the stored form well defined anyway.
    if constexpr (detail::kStringRaw<E>)
        return QString();
    else
        return detail::EnumRaw<E>{};
}

// The case whose raw value is `raw`, matched exactly (case-sensitive); nullopt for anything else.
template <typename E> std::optional<E> enumFromRaw(const QString& raw) {
    static_assert(detail::kStringRaw<E>, "string-backed enumerations only");
    for (const auto& [c, value] : EnumTable<E>::cases) {
        if (raw == QLatin1String(value))
            return c;
    }
    return std::nullopt;
}

template <typename E> std::optional<E> enumFromRaw(qint64 raw) {
    static_assert(!detail::kStringRaw<E>, "integer-backed enumerations only");
    for (const auto& [c, value] : EnumTable<E>::cases) {
        if (raw == static_cast<qint64>(value))
            return c;
    }
    return std::nullopt;
}

} // namespace orbel
