/*
 * Derives from an edit document what the editor needs: the next badge number, the output area with
 * its framed size, and a JSON form that can be read back. framedSize() builds on contentRect(), so
 * both agree on how the crop is clipped. toJson() and fromJson() give up the whole document as
 * soon as one part fails, and operator== lets the editor model tell a real change from an empty
 * one.
 */
#include "EditDocument.h"

#include "DocumentGeometry.h"
#include "DocumentJson.h"

#include <QJsonArray>

#include <algorithm>
#include <limits>

namespace orbel::vistrel {

qint64 EditDocument::nextCounterNumber() const {
    // Empty until a counter is seen, so numbers of zero or below count too: a single counter
    // numbered -5 gives -4, not 1.
    std::optional<qint64> largest;
    for (const Annotation& a : annotations) {
        if (a.kind == AnnotationKind::counter)
            largest = largest ? std::max(*largest, a.number) : a.number;
    }
    if (!largest)
        return 1;
    // A stored number at the very top of the range stays there instead of wrapping around.
    return *largest == std::numeric_limits<qint64>::max() ? *largest : *largest + 1;
}

QRectF EditDocument::contentRect(QSizeF imageSize) const {
    const QRectF bounds(QPointF(0, 0), imageSize);
    if (!crop)
        return bounds;
    // Normalizing turns a negative width or height into a positive one before clipping. In a 100
    // by 80 image, a 30 by 30 crop at (90, 70) becomes 10 by 10; one wholly outside becomes empty
    // and falls back to the whole image.
    const QRectF clipped = crop->normalized().intersected(bounds);
    // Written so that a NaN size also falls back to the whole image.
    if (!(clipped.width() >= 1 && clipped.height() >= 1))
        return bounds;
    return clipped;
}

QSizeF EditDocument::framedSize(QSizeF imageSize) const {
    const QRectF content = contentRect(imageSize);
    const double p = frame.effectivePadding();
    return QSizeF(content.width() + 2 * p, content.height() + 2 * p);
}

std::optional<QJsonObject> EditDocument::toJson() const {
    QJsonArray list;
    for (const Annotation& a : annotations) {
        const auto object = a.toJson();
        if (!object)
            return std::nullopt;
        list.append(*object);
    }
    const auto frameObject = frame.toJson();
    if (!frameObject)
        return std::nullopt;
    QJsonObject result{{"annotations", list}, {"frame", *frameObject}};
    if (crop) {
        const auto cropValue = json::rectValue(*crop);
        if (!cropValue)
            return std::nullopt;
        result.insert("crop", *cropValue);
    }
    if (outputScale)
        result.insert("outputScale", rawValue(*outputScale));
    return result;
}

std::optional<EditDocument> EditDocument::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();

    EditDocument document;
    const QJsonValue list = o.value("annotations");
    if (!list.isArray())
        return std::nullopt;
    for (const QJsonValue& item : list.toArray()) {
        auto annotation = Annotation::fromJson(item);
        if (!annotation)
            return std::nullopt;
        document.annotations.append(std::move(*annotation));
    }

    const auto frame = FrameStyle::fromJson(o.value("frame"));
    if (!frame)
        return std::nullopt;
    document.frame = *frame;

    if (!json::isAbsent(o, "crop")) {
        const auto crop = json::rect(o.value("crop"));
        if (!crop)
            return std::nullopt;
        document.crop = *crop;
    }

    if (!json::isAbsent(o, "outputScale")) {
        const auto raw = json::string(o.value("outputScale"));
        // A string that names no scale fails the document just as a non-string does, instead of
        // passing as unset.
        const auto scale = raw ? enumFromRaw<OutputScale>(*raw) : std::nullopt;
        if (!scale)
            return std::nullopt;
        document.outputScale = *scale;
    }
    return document;
}

bool operator==(const EditDocument& a, const EditDocument& b) {
    // QRectF's own == is approximate, so with it a tiny crop move could pass as no change and get
    // no undo step.
    const bool sameCrop =
        a.crop.has_value() == b.crop.has_value() && (!a.crop || geometry::exactlyEqual(*a.crop, *b.crop));
    return sameCrop && a.outputScale == b.outputScale && a.frame == b.frame && a.annotations == b.annotations;
}

} // namespace orbel::vistrel
