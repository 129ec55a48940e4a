#pragma once

#include "Annotation.h"
#include "DocumentEnums.h"
#include "FrameStyle.h"

#include <QJsonObject>
#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace orbel::vistrel {

// Everything the user did to a capture, kept beside its unchanged pixels. A plain value: the
// editor replaces it as a whole on every change. Geometry in image points, origin top-left, y down.
struct EditDocument {
    // In the order they were added.
    QList<Annotation> annotations;
    // None: the whole image.
    std::optional<QRectF> crop;
    FrameStyle frame;
    // None: the settings' output scale applies.
    std::optional<OutputScale> outputScale;

    // The number for the next counter badge: the largest counter number plus 1, or 1 without
    // counters. Gaps are not refilled.
    qint64 nextCounterNumber() const;

    // The part of an image of `imageSize` points that is output: the crop clipped to the image,
    // or the whole image when there is no crop or the clipped crop is empty, narrower or lower
    // than 1 point.
    QRectF contentRect(QSizeF imageSize) const;
    // The size of the output in points: the content rectangle with the frame's effective padding
    // on every side.
    QSizeF framedSize(QSizeF imageSize) const;

    // "annotations" and "frame" always, "crop" and "outputScale" only when set.
    std::optional<QJsonObject> toJson() const;
    // All or nothing; "crop" and "outputScale" may be absent or null.
    static std::optional<EditDocument> fromJson(const QJsonValue& value);

    friend bool operator==(const EditDocument& a, const EditDocument& b);
};

} // namespace orbel::vistrel
