#pragma once

#include "OrbelCore/RawEnum.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace orbel::browser {

// A routing rule: links that match it open in its target.
struct LinkRule {
    enum class Kind {
        // The link's text contains the value, letter case aside.
        urlContains,
        // The link came from the application whose identity is the value.
        sourceApp,
    };

    QUuid id;
    Kind kind = Kind::urlContains;
    QString value;
    // Shown instead of the value: the application's name for a sourceApp rule.
    std::optional<QString> valueLabel;
    QUuid targetID;
    bool enabled = true;

    bool operator==(const LinkRule&) const = default;
};

} // namespace orbel::browser

namespace orbel {
template <> struct EnumTable<browser::LinkRule::Kind> {
    static constexpr std::array cases{std::pair{browser::LinkRule::Kind::urlContains, "urlContains"},
                                      std::pair{browser::LinkRule::Kind::sourceApp, "sourceApp"}};
};
} // namespace orbel
