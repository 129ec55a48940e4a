#pragma once

#include <QByteArray>
#include <QString>

namespace orbel::ambrix {
class HistoryStore;
}

namespace orbel::bench {

// Writes a history of `count` mixed entries as a long-used one holds them (short and long texts
// up to 200,000 characters, links, images with their thumbnails, files, colours) into `folder`,
// the history's data folder; `allPinned` pins every one, so the history's limit keeps them all.
// Needs the platform installed.
void writeClipboardHistory(const QString& folder, int count, bool allPinned = false);

// The PNG of one image entry's thumbnail as written into `folder`, for a peer's history to hold
// the same picture; empty when there is none.
QByteArray storedThumbnail(const QString& folder);

// Loads the history as the tool does, on the store's queue, and returns once it has arrived.
void loadHistory(ambrix::HistoryStore& store);

// The peak resident memory of this process so far, in MB.
double peakResidentMB();

} // namespace orbel::bench
