#pragma once

#include "Annotation.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <optional>

namespace orbel::vistrel {

// The redaction pictures one editor canvas has made, so that a redraw does not filter them again.
// A cache belongs to one capture: its key holds the style and the rectangle, not the image. Never
// invalidated; once it holds more than kMaxEntries pictures the next new one empties it first.
// Main thread only.
class RedactionCache {
public:
    static constexpr int kMaxEntries = 64;

    // "pixelate|41,82,200,49": the style, then x, y, width and height of the annotation's box in
    // quarter points, truncated toward zero (saturated at the ends of the 64-bit range).
    static QString key(const Annotation& annotation);

    // The cached picture for the annotation, else a new one (stored when made); none when the
    // redactor makes none (the solid style, a rectangle off the image or under a pixel).
    std::optional<QImage> image(const Annotation& annotation, const QImage& base, double pixelScale);

    int count() const { return static_cast<int>(m_storage.size()); }

private:
    QHash<QString, QImage> m_storage;
};

} // namespace orbel::vistrel
