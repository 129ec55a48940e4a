#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace orbel::awake {

// An application that keeps the computer awake while it runs; its desktop-file id is its identity.
struct AutoApp {
    QString bundleID;
    QString name;

    const QString& id() const { return bundleID; }
    bool operator==(const AutoApp&) const = default;
};

// Whether one of the application's instances runs in this desktop session: it shows a window
// here. The same program of the same user on another display or session does not count.
bool runsHere(const QString& identity);

// The stored form: a compact JSON array of {"bundleID", "name"} objects, in list order.
QByteArray encodeAutoApps(const std::vector<AutoApp>& apps);
// Members in any order, others ignored; nullopt when the text is no such array or an entry
// lacks a string member. Names are cut to the shown-text bound; an entry whose id is longer is
// passed over.
std::optional<std::vector<AutoApp>> decodeAutoApps(const QByteArray& json);

} // namespace orbel::awake
