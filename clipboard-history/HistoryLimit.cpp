/*
 * Turns a stored preference into a usable whole number: numberIn accepts integers, doubles and
 * numeric text, and historyLimit settles the rest.
 */
#include "HistoryLimit.h"

#include "Platform/Preferences.h"

#include <cmath>

namespace orbel::ambrix {

namespace {
std::optional<double> numberIn(const QVariant& stored) {
    switch (stored.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return stored.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double number = stored.toString().trimmed().toDouble(&ok);
        return ok ? std::optional(number) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}
} // namespace

int historyLimit(const QVariant& stored) {
    const auto number = numberIn(stored);
    // Text such as "nan" parses as a number, and clamping would not stop it.
    if (!number || !std::isfinite(*number))
        return kDefaultHistoryLimit;
    // Clamped before the conversion, as an int cannot hold every double: 12.9 gives 12, 1e12 gives
    // 500.
    return static_cast<int>(std::clamp(std::trunc(*number), 1.0, double(kLargestHistoryLimit)));
}

int readHistoryLimit(const platform::PreferenceSuite& suite) {
    return historyLimit(suite.storedObject("maxItems"));
}

} // namespace orbel::ambrix
