#pragma once

#include "ClipItem.h"

#include <QColor>
#include <QDateTime>
#include <QSizeF>
#include <QString>

#include <optional>

namespace orbel::ambrix {

// Texts and measures the history panel's cards show.
namespace formatting {

// A hex colour: "#rgb", "#rrggbb" or "#rrggbbaa", with or without "#" and surrounding blanks.
std::optional<QColor> hexColor(const QString& text);
// What the meta line says after the age: a long text's length, an image's size, a file count.
std::optional<QString> detail(const ClipItem& item);
// How long ago the entry was last used, seen from `now`: "agora" under ten seconds.
QString age(const QDateTime& lastUsed, const QDateTime& now);
// Seconds from `now` until `age` reads differently (at least 1, at most a day): the period of
// the seconds while they are shown, of the minutes after, and so on.
qint64 secondsUntilAgeChanges(const QDateTime& lastUsed, const QDateTime& now);
// The size an image entry is shown at: half its pixels, never enlarged, at most 356 × 140 and
// at least 24 on each side.
QSizeF imageDisplaySize(double pixelWidth, double pixelHeight);
// The text a text card shows: trimmed, its first 700 characters, tabs as four spaces.
QString previewText(const std::optional<QString>& text);
// A link card's title: the address's host, else the text itself.
QString linkTitle(const QString& text);

} // namespace formatting

} // namespace orbel::ambrix
