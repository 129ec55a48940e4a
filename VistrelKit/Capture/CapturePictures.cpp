/*
 * Cuts still pictures out of a frozen display and gives a window image its shadow. Both functions
 * take measures in points and multiply them by the pixel scale, so results look alike on displays
 * of any density. Neither keeps state.
 */
#include "CapturePictures.h"

#include "VistrelKit/Editor/DropShadow.h"

#include <QPainter>

#include <cmath>

namespace orbel::vistrel::capturepictures {

std::optional<QImage> crop(const FrozenDisplay& display, const QRectF& rect) {
    const double s = display.pixelScale;
    const int left = int(std::floor(rect.x() * s));
    const int top = int(std::floor(rect.y() * s));
    // Far edges are exclusive here, while QRect's corner constructor takes inclusive corners,
    // hence the minus one below. At scale 1.5, x 10.5 and width 3 give left 15 and right 21, so
    // pixels 15 to 20.
    const int right = int(std::ceil((rect.x() + rect.width()) * s));
    const int bottom = int(std::ceil((rect.y() + rect.height()) * s));
    const QRect pixels = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & display.image.rect();
    if (pixels.width() < 1 || pixels.height() < 1)
        return std::nullopt;
    return display.image.copy(pixels).convertToFormat(QImage::Format_RGB32);
}

QImage addWindowShadow(const QImage& image, double pixelScale) {
    const int side = int(std::lround(36 * pixelScale));
    // The vertical margins differ by twice the shadow's 14-point offset: 38 + 14 below, 38 - 14
    // above. At scale 2 an 800 × 600 image gets a 944 × 752 canvas.
    const int below = int(std::lround(52 * pixelScale));
    const int above = int(std::lround(24 * pixelScale));
    QImage canvas(image.width() + 2 * side, image.height() + above + below,
                  QImage::Format_ARGB32_Premultiplied);
    // QImage is null when its buffer cannot be allocated; the capture then goes on without a
    // shadow.
    if (canvas.isNull())
        return image;
    canvas.fill(Qt::transparent);
    const QRectF placed(side, above, image.width(), image.height());
    const DropShadow shadow{QPointF(0, 14 * pixelScale), 44 * pixelScale, QColor(0, 0, 0, 128),
                            image.hasAlphaChannel() ? QRectF() : placed};
    QPainter painter(&canvas);
    shadow.draw(painter, QRectF(canvas.rect()), [&](QPainter& p) { p.drawImage(placed.topLeft(), image); });
    return canvas;
}

} // namespace orbel::vistrel::capturepictures
