#pragma once

#include "ClipItem.h"

#include <QByteArray>
#include <QList>

namespace orbel::ambrix {

// "history.json": the list of entries in display order, as one compact JSON array.
namespace HistoryIndex {

QByteArray encode(const QList<ClipItem>& items);

struct Decoded {
    QList<ClipItem> items; // every record that decodes, in file order
    qsizetype rejectedRecords = 0;
    bool wellFormed = true; // a JSON array whose every record decodes
};
// Salvages what it can: a bad record is left out, never the whole list.
Decoded decode(const QByteArray& bytes);

} // namespace HistoryIndex

} // namespace orbel::ambrix
