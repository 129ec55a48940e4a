#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace orbel::browser {

// One entry of the recent links.
struct RoutedLink {
    QUuid id;
    QUrl url;
    // The target the link opened in; nullopt when it opened in none.
    std::optional<QUuid> targetID;
    QDateTime date;
    // The name of the application that handed the link over, when known.
    std::optional<QString> source;

    bool operator==(const RoutedLink&) const = default;
};

} // namespace orbel::browser
