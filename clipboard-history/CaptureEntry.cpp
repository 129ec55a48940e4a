/*
 * Turns captures into history entries, and rebuilds an entry from a stored payload alone. The
 * rebuild puts the payload back into the form of clipboard contents, runs it through draftCapture
 * as if it had just been copied, and digests the image if there is one. Both ways end in entryFor,
 * so they fill the same fields.
 */
#include "CaptureEntry.h"

#include "CaptureRules.h"
#include "ImageDigest.h"

namespace orbel::ambrix {

// The payload and the thumbnail are not part of the entry and stay with the capture.
ClipItem entryFor(const Capture& capture, const QUuid& id, const QDateTime& date) {
    ClipItem item;
    item.id = id;
    item.kind = capture.kind;
    item.createdAt = date;
    item.lastUsedAt = date;
    item.text = capture.text;
    item.filePaths = capture.filePaths;
    item.imageWidth = capture.imageWidth;
    item.imageHeight = capture.imageHeight;
    item.hasRichText = capture.hasRichText;
    item.sourceBundleID = capture.sourceBundleID;
    item.sourceAppName = capture.sourceAppName;
    item.contentHash = capture.hash;
    item.byteSize = capture.byteSize;
    return item;
}

std::optional<ClipItem> entryFromPayload(const QUuid& id, const ClipPayload& payload, const QDateTime& date) {
    platform::PasteboardContents contents;
    for (const auto& types : payload.items) {
        platform::PasteboardItem item;
        for (auto it = types.begin(); it != types.end(); ++it)
            item.representations.append({it.key(), it.value()});
        contents.items.append(item);
    }
    // What was stored passed the rules when it was copied; the settings of today do not apply.
    const CaptureRules everything{false, {}};
    // No frontmost application is passed, so the entry gets no source.
    auto draft = draftCapture(contents, everything, std::nullopt);
    if (!draft)
        return std::nullopt;
    Capture& capture = draft->capture;
    if (draft->imageData) {
        const ImageDigest digest = digestImage(*draft->imageData);
        capture.hash = digest.hash;
        // Without a thumbnail the hash is still set, and the dimensions stay as the draft left
        // them.
        if (digest.thumbnail) {
            capture.imageWidth = digest.thumbnail->width;
            capture.imageHeight = digest.thumbnail->height;
        }
    }
    return entryFor(capture, id, date);
}

} // namespace orbel::ambrix
