#pragma once

#include "BrowserTarget.h"
#include "LinkRule.h"
#include "NoRuleBehavior.h"
#include "RoutedLink.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace orbel::browser {

// Everything the link router keeps between runs, as one compact JSON document: upper-case UUIDs,
// dates as seconds since 2001-01-01 UTC, optional fields left out when absent.
struct BrowserState {
    std::vector<BrowserTarget> targets;
    std::vector<LinkRule> rules;
    NoRuleBehavior behavior = NoRuleBehavior::askRunning;
    std::optional<QUuid> alwaysTargetID;
    bool optionAlwaysAsks = true;
    // Newest first.
    std::vector<RoutedLink> recent;

    bool operator==(const BrowserState&) const = default;

    QByteArray encoded() const;
};

// A document as far as it reads. `complete` is false when anything in it was missing, of the wrong
// kind or did not parse; `state` then holds what did read: the entries that decoded whole and, for
// every top-level value that did not, its initial value.
struct StateReading {
    BrowserState state;
    bool complete = true;
};

StateReading readState(const QByteArray& document);

// The document only when every part of it reads.
inline std::optional<BrowserState> decodeState(const QByteArray& document) {
    StateReading reading = readState(document);
    if (!reading.complete)
        return std::nullopt;
    return std::move(reading.state);
}

} // namespace orbel::browser
