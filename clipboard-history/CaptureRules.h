#pragma once

#include "Capture.h"
#include "ClipKind.h"

#include "Platform/Pasteboard.h"
#include "Platform/Workspace.h"

#include <QStringList>

#include <optional>

namespace orbel::ambrix {

// Largest data of one type that goes into a payload, and largest payload of one copy.
inline constexpr qint64 kMaxTypeBytes = platform::kMaxLonePasteboardDataBytes;
inline constexpr qint64 kMaxPayloadBytes = 60LL * 1024 * 1024;
// Longest stored text, in user-perceived characters; the hash still covers the whole text.
inline constexpr qsizetype kMaxStoredCharacters = 200000;

// A change offering any of these is never recorded.
const QStringList& alwaysSkipTypes();
// A change offering any of these is not recorded while concealed content is ignored.
const QStringList& concealedTypes();
const QStringList& richTextTypes();
// The first of these offered is the image that is hashed and thumbnailed.
const QStringList& imageTypes();

// The settings the capture rules read at each change.
struct CaptureRules {
    bool ignoreConcealed = true;
    QStringList ignoredBundleIDs;
};

// What a change records. An image's hash and thumbnail are still to be made from `imageData`,
// away from the main thread.
struct CaptureDraft {
    Capture capture;
    std::optional<QByteArray> imageData;
};

// What kind of entry a copied string makes: a colour code, a web, FTP or mail link, or text.
ClipKind classify(const QString& string);

// The first `count` user-perceived characters of the text.
QString leadingCharacters(const QString& text, qsizetype count);

// The entry the clipboard's contents make, or nullopt when they are not to be recorded (marked
// transient or concealed, copied in an ignored application, empty, or over every cap).
std::optional<CaptureDraft> draftCapture(const platform::PasteboardContents& contents,
                                         const CaptureRules& rules,
                                         const std::optional<platform::RunningApplication>& frontmost);

} // namespace orbel::ambrix
