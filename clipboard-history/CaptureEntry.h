#pragma once

#include "Capture.h"
#include "ClipItem.h"

#include <optional>

namespace orbel::ambrix {

// The entry a capture makes: its fields from the capture, both dates `date`, not pinned.
ClipItem entryFor(const Capture& capture, const QUuid& id, const QDateTime& date);

// The entry a stored payload stands for when its index record is lost: kind, text, files, size
// and hash made again from the copied data by the capture rules (an image's hash and size are
// worked out here, so this runs off the main thread), dated `date`, not pinned, no source
// application. Nullopt when the data makes no entry.
std::optional<ClipItem> entryFromPayload(const QUuid& id, const ClipPayload& payload, const QDateTime& date);

} // namespace orbel::ambrix
