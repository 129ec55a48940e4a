#pragma once

#include "DocumentEnums.h"
#include "RGBA.h"

#include <QJsonObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>

namespace orbel::vistrel {

// One mark on a capture, in image points (origin top-left, y down).
struct Annotation {
    QUuid id = QUuid::createUuid();
    AnnotationKind kind = AnnotationKind::arrow;
    // Arrow and line origin; a corner of a box; top-left of a text box; centre of a counter badge.
    QPointF start;
    // Arrow tip and line end; the opposite corner of a box; unused by text and counter.
    QPointF end;
    RGBA color = RGBA::red;
    StrokeSize size = StrokeSize::medium;
    // Rectangle and ellipse filled instead of outlined; text drawn on a filled label.
    bool filled = false;
    QString text;
    // The number a counter badge shows.
    qint64 number = 0;
    RedactStyle redactStyle = RedactStyle::pixelate;
    // Proposed by the sensitive-data check rather than drawn by the user.
    bool suggested = false;

    // The box of rectangle, ellipse, highlight and redaction: spanned by start and end in any order.
    QRectF rect() const;

    // All eleven keys; nullopt when a number is not finite.
    std::optional<QJsonObject> toJson() const;
    // All eleven keys required; nullopt on any missing key, wrong type or unknown raw value.
    static std::optional<Annotation> fromJson(const QJsonValue& value);

    // Every field, compared exactly.
    friend bool operator==(const Annotation& a, const Annotation& b);
};

} // namespace orbel::vistrel
