#pragma once

#include "../Pasteboard.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace orbel::platform::linuxbackend {

// The product's clipboard types and X11 selection targets (MIME types and a few X names).
namespace PasteboardTargets {

using TargetData = QList<std::pair<QString, QByteArray>>;

// The text's name every X toolkit offers: asked for beside the target list as soon as an owner
// takes the clipboard, and the one wantedTargets picks whenever it is offered.
inline constexpr QLatin1StringView kEarlyTextTarget("UTF8_STRING");

// The offered targets whose data is worth reading, in the owner's order: content and markers,
// not the selection protocol's own targets (TARGETS, MULTIPLE, TIMESTAMP, SAVE_TARGETS...), nor
// one of the many image formats an owner converts to on request, and the text once: each of its
// other names is another conversion of the same text, as large as it.
QStringList wantedTargets(const QStringList& offered);

// What an owner offered, as one clipboard item: plain text once whatever its targets, known
// MIME types under the product's names, a password manager's hint as the concealed marker.
PasteboardItem itemFrom(const TargetData& targets);

// The targets (with data) that offer the item to other programs.
TargetData targetsFor(const PasteboardItem& item);

} // namespace PasteboardTargets

} // namespace orbel::platform::linuxbackend
