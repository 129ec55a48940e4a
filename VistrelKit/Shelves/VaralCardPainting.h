#pragma once

#include <QImage>
#include <QRectF>

#include <optional>

class QPainter;

namespace orbel::vistrel::VaralCardPainting {

inline constexpr double kCornerRadius = 10;
inline constexpr double kPegWidth = 11;
inline constexpr double kPegHeight = 24;
inline constexpr double kPegLeft = 16;
inline constexpr double kPegRise = 7;

// The part of an image of `imageSize` that fills `area` keeping its proportions: the excess is
// cut off at the sides or at the bottom (the image stays anchored at its top).
QRectF filledSource(const QSizeF& imageSize, const QSizeF& area);
// The thumbnail (or a grey fill without one) in a rounded card with its rim and shadow.
void paintThumbnail(QPainter& painter, const QRectF& card, const std::optional<QImage>& thumbnail);
// The wooden clothes peg whose frame is `peg`.
void paintClothespin(QPainter& painter, const QRectF& peg);
// The size of the capsule `paintPill` draws around the text.
QSizeF pillSize(const QString& text);
// A white caption on a capsule whose top-left corner is `origin`.
void paintPill(QPainter& painter, const QPointF& origin, const QString& text, const QColor& fill);

} // namespace orbel::vistrel::VaralCardPainting
