/*
 * Converts the list of trigger applications to and from its stored JSON bytes, and tells whether
 * an application runs in this session. The decoder looks members up by key, so it does not rely on
 * the member order the encoder writes. One malformed entry rejects the whole list, while an
 * overlong id drops that entry alone.
 */
#include "AutoApp.h"

#include "Platform/TextBounds.h"
#include "Platform/Services.h"
#include "Platform/Workspace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace orbel::awake {

bool runsHere(const QString& identity) {
    const auto instances = platform::service<platform::Workspace>().runningApplications(identity);
    return std::any_of(instances.begin(), instances.end(),
                       [](const platform::RunningApplication& app) { return app.regular; });
}

QByteArray encodeAutoApps(const std::vector<AutoApp>& apps) {
    // Written by hand around QJsonDocument's values, since its objects sort their keys and the
    // stored order is bundleID, then name.
    QByteArray json = "[";
    for (const AutoApp& app : apps) {
        // A size above 1 means an entry already follows the opening bracket, so a comma is due.
        if (json.size() > 1)
            json += ',';
        // QJsonDocument takes no bare string, so each value travels in a one-element array that
        // does the quoting and escaping; mid() then strips the brackets: ["a"] becomes "a".
        const QByteArray id = QJsonDocument(QJsonArray{app.bundleID}).toJson(QJsonDocument::Compact);
        const QByteArray name = QJsonDocument(QJsonArray{app.name}).toJson(QJsonDocument::Compact);
        json +=
            "{\"bundleID\":" + id.mid(1, id.size() - 2) + ",\"name\":" + name.mid(1, name.size() - 2) + "}";
    }
    return json + "]";
}

std::optional<std::vector<AutoApp>> decodeAutoApps(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    std::vector<AutoApp> apps;
    for (const QJsonValue& entry : document.array()) {
        const QJsonObject object = entry.toObject();
        const QJsonValue id = object.value("bundleID");
        const QJsonValue name = object.value("name");
        if (!entry.isObject() || !id.isString() || !name.isString())
            return std::nullopt;
        // No desktop-file id is that long; a name is only shown, so it is cut.
        if (!platform::fitsBound(id.toString()))
            continue;
        apps.push_back({id.toString(), platform::boundedText(name.toString())});
    }
    return apps;
}

} // namespace orbel::awake
