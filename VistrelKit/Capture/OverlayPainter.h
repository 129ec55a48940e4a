#pragma once

#include "CaptureMode.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>

class QPainter;

namespace orbel::vistrel {

// Everything one overlay draws over its frozen display, in the view's points.
struct OverlayPicture {
    const QImage* image = nullptr;
    double pixelScale = 1.0;
    QSize viewSize;
    CaptureMode mode = CaptureMode::area;
    std::optional<QPointF> hoverPoint;
    // The drag selection; when present it is also the highlight.
    std::optional<QRectF> selection;
    std::optional<QRectF> highlight;
    // The hovered window's or element's name, shown before the size.
    std::optional<QString> highlightName;
    // "nível 2 de 3" for an element chain of several levels.
    QString levelNote;
    QSize outputSize;
    bool dragging = false;
    // An in-place editor is open over the highlight: no crosshair, no loupe.
    bool editing = false;
};

// The frozen picture, the dimming, the highlight and its size label, the crosshair and loupe.
void paintOverlay(QPainter& painter, const OverlayPicture& picture);

// The size label's text: "W × H", after the name (and level) of a hovered window or element.
QString sizeLabelText(const OverlayPicture& picture);

} // namespace orbel::vistrel
