// The canvas's drawing: backdrop and frame, the image, the annotations through the one annotation
// renderer, then the editing aids (suggestion marks, selection and handles, the crop overlay).
#include "EditorCanvas.h"

#include "VistrelKit/Editor/AnnotationRenderer.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/EditorModel.h"
#include "VistrelKit/Editor/FrameRenderer.h"
#include "VistrelKit/Settings/AppSettings.h"

#include "OrbelCore/Theme.h"

#include <QFontMetricsF>
#include <QPaintEvent>

#include <cmath>

namespace orbel::vistrel {
namespace {

// In canvas points and not divided by the magnification, so the squares grow with the zoom: 16
// points on screen at magnification 2.
constexpr double kCheckerSquare = 8;
// Magnifications from which pixels show as crisp squares.
constexpr double kCrispFrom = 2;

QColor grey(double white, double alpha = 1) {
    return QColor::fromRgbF(static_cast<float>(white), static_cast<float>(white), static_cast<float>(white),
                            static_cast<float>(alpha));
}

QColor accent() {
    return theme::color(SystemColor::blue);
}

// The width is in the painter's units and scales with it, so callers pass the screen width divided
// by the magnification: 1.5 / 3 is 0.5, which shows as 1.5.
QPen cosmetic(const QColor& color, double width) {
    QPen pen(color, width);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// A dash of `on` then `off` points, whatever the pen's width (Qt measures dashes in widths).
void setDash(QPen& pen, double on, double off) {
    // The pen's width must be final and not zero. With a width of 1.5, a dash of 4 is stored as
    // about 2.67 widths.
    pen.setDashPattern({on / pen.widthF(), off / pen.widthF()});
    pen.setDashOffset(0);
}

} // namespace

void EditorCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on one painter unit is one canvas point, and lengths meant for the screen have to
    // be divided by the magnification.
    painter.scale(magnification(), magnification());
    drawCanvas(painter);
}

void EditorCanvas::drawCanvas(QPainter& painter) {
    const canvas::Layout layout = this->layout();
    const CaptureItem& item = m_model->item();
    const double m = magnification();

    // Saved before the backdrop, because drawBackdrop() leaves its clip set for the image and the
    // marks.
    painter.save();
    drawBackdrop(painter, layout);
    // The backdrop is laid out in canvas points; what follows uses image points, with the origin
    // at the image's corner.
    painter.translate(layout.offset());
    AnnotationRenderer::Environment environment;
    environment.base = item.image();
    environment.pixelScale = item.pixelScale();
    // Device pixels per image point: a pixel ratio of 2 at magnification 1.5 gives 3.
    environment.shadowScale = devicePixelRatioF() * m;
    environment.redactionCache = &m_cache;
    const RedactedLayer::Source source{
        item.image(),       item.pixelScale(),       item.document().annotations,
        layout.imageBounds, devicePixelRatioF() * m, m < kCrispFrom};
    // Without a layer, the branch below draws the plain image and leaves all the annotations to
    // the renderer.
    if (const QImage* layer = m_layer.layer(source, m_cache)) {
        // One device pixel per layer pixel: a blit, however large the redactions under it.
        const QPointF corner = painter.transform().map(layout.imageBounds.topLeft());
        const double dpr = devicePixelRatioF();
        painter.save();
        painter.resetTransform();
        // The corner is snapped to a whole device pixel, then turned back into widget points,
        // since the painter still applies the pixel ratio. At a ratio of 2, 10.3 becomes 20.6,
        // then 21, then 10.5.
        painter.drawImage(QRectF(QPointF(std::round(corner.x() * dpr), std::round(corner.y() * dpr)) / dpr,
                                 QSizeF(layer->size()) / dpr),
                          *layer);
        painter.restore();
        // The layer already holds the image and its redactions, so only the remaining marks are
        // left to draw.
        environment.part = AnnotationRenderer::Environment::Part::marks;
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, m < kCrispFrom);
        painter.drawImage(layout.imageBounds, item.image());
    }
    // Switched back on whatever the branch above chose, so crisp image pixels do not make the
    // annotations rough.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    AnnotationRenderer::draw(item.document().annotations, painter, environment);
    drawSuggestionMarks(painter);
    // Off with the clip and the offset: the aids below may reach into the padding.
    painter.restore();

    // The crop overlay takes the place of the selection, whose handles do not react to this tool.
    if (m_model->tool() == EditorTool::crop) {
        drawCropOverlay(painter, layout);
        return;
    }
    drawSelection(painter, layout);
}

// Ends with a clip set to the content, on purpose: the caller draws image and marks inside it and
// restores the painter afterwards.
void EditorCanvas::drawBackdrop(QPainter& painter, const canvas::Layout& layout) {
    const FrameStyle& frame = m_model->item().document().frame;
    const QRectF slot(QPointF(layout.padding, layout.padding), layout.contentRect.size());
    const QRectF all(QPointF(0, 0), layout.canvasSize());
    // With the crop tool the frame is left out, and the bare image is shown for cropping.
    if (m_model->tool() != EditorTool::crop && frame.enabled) {
        const FrameBackground& background = frame.background();
        if (background.colors.empty())
            drawCheckerboard(painter, all);
        FrameRenderer::drawBackground(background, all, painter);
        // Drawn before the clip below, which would cut away the part of the shadow outside the
        // content.
        if (frame.shadow)
            FrameRenderer::drawContentShadow(frame, slot, devicePixelRatioF() * magnification(), painter);
        painter.setClipPath(FrameRenderer::contentShape(frame, slot));
        return;
    }
    if (m_model->item().image().hasAlphaChannel())
        drawCheckerboard(painter, slot);
    painter.setClipRect(slot);
}

// The clip is intersected with the one in force and trims the squares that run over the right and
// bottom edges.
void EditorCanvas::drawCheckerboard(QPainter& painter, const QRectF& rect) {
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.fillRect(rect, grey(0.92));
    const QColor dark = grey(0.80);
    for (int row = 0; rect.top() + kCheckerSquare * row < rect.bottom(); ++row) {
        const double y = rect.top() + kCheckerSquare * row;
        // Odd rows start one square further in: from 0, row 0 has dark squares at 0, 16 and 32,
        // row 1 at 8, 24 and 40.
        for (double x = rect.left() + (row % 2 ? kCheckerSquare : 0); x < rect.right();
             x += 2 * kCheckerSquare)
            painter.fillRect(QRectF(x, y, kCheckerSquare, kCheckerSquare), dark);
    }
    painter.restore();
}

void EditorCanvas::drawSuggestionMarks(QPainter& painter) {
    const double m = magnification();
    QPen pen = cosmetic(theme::color(SystemColor::orange), 1.5 / m);
    setDash(pen, 4 / m, 3 / m);
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const Annotation& a : m_model->item().document().annotations) {
        // The outline sits one image point outside the area, a gap that grows with the zoom,
        // unlike the line and its dashes.
        if (a.suggested)
            painter.drawRect(a.rect().adjusted(-1, -1, 1, 1));
    }
    painter.restore();
}

void EditorCanvas::drawSelection(QPainter& painter, const canvas::Layout& layout) {
    const auto selected = m_model->selected();
    // A text being typed shows no frame or handles; they return when the typing ends.
    if (!selected || m_editingID == selected->id)
        return;
    const double m = magnification();
    // Marks are stored in image points, but the painter is back in canvas points here, so each
    // position needs the offset.
    const QPointF offset = layout.offset();
    painter.save();
    painter.setBrush(Qt::NoBrush);
    switch (selected->kind) {
    case AnnotationKind::rectangle:
    case AnnotationKind::ellipse:
    case AnnotationKind::highlight:
    case AnnotationKind::redact:
        painter.setPen(cosmetic(accent(), 1.2 / m));
        painter.drawRect(selected->rect().translated(offset));
        break;
    case AnnotationKind::text:
    case AnnotationKind::counter: {
        QPen pen = cosmetic(accent(), 1.2 / m);
        setDash(pen, 4 / m, 3 / m);
        painter.setPen(pen);
        const double grow = 3 / m;
        painter.drawRect(
            AnnotationRenderer::bounds(*selected).translated(offset).adjusted(-grow, -grow, grow, grow));
        break;
    }
    // Lines get no frame, only the handles drawn below.
    case AnnotationKind::arrow:
    case AnnotationKind::line:
        break;
    }
    painter.setPen(cosmetic(accent(), 1.5 / m));
    painter.setBrush(Qt::white);
    // Smaller than the reach of a press on a handle, so a handle can be caught slightly outside
    // its circle.
    const double radius = 5 / m;
    for (const auto& [handle, point] : canvas::handlePoints(*selected))
        painter.drawEllipse(point + offset, radius, radius);
    painter.restore();
}

void EditorCanvas::drawCropOverlay(QPainter& painter, const canvas::Layout& layout) {
    const double m = magnification();
    const QRectF r = visibleCrop().translated(layout.offset());
    painter.save();
    QPainterPath dimmed;
    // With this rule the area covered by both rectangles, the crop, is left out of the fill and
    // stays undimmed.
    dimmed.setFillRule(Qt::OddEvenFill);
    dimmed.addRect(QRectF(QPointF(0, 0), layout.canvasSize()));
    dimmed.addRect(r);
    painter.fillPath(dimmed, QColor::fromRgbF(0, 0, 0, 0.5f));

    painter.setBrush(Qt::NoBrush);
    painter.setPen(cosmetic(grey(1, 0.9), 1.5 / m));
    painter.drawRect(r);

    QPainterPath thirds;
    for (int i = 1; i <= 2; ++i) {
        // For a crop from 30 with a width of 90 the lines fall at 60 and 90.
        const double x = r.left() + i * r.width() / 3;
        const double y = r.top() + i * r.height() / 3;
        thirds.moveTo(x, r.top());
        thirds.lineTo(x, r.bottom());
        thirds.moveTo(r.left(), y);
        thirds.lineTo(r.right(), y);
    }
    painter.setPen(cosmetic(grey(1, 0.35), 1 / m));
    painter.drawPath(thirds);

    // At most 18 points on screen and a third of either side, so the brackets of a small crop
    // never meet: a crop of 30 by 60 at magnification 1 gets arms of 10.
    const double l = std::min({r.width() / 3, r.height() / 3, 18 / m});
    QPainterPath corners;
    const auto corner = [&](QPointF along, QPointF at, QPointF down) {
        corners.moveTo(along);
        corners.lineTo(at);
        corners.lineTo(down);
    };
    corner({r.left() + l, r.top()}, r.topLeft(), {r.left(), r.top() + l});
    corner({r.right() - l, r.top()}, r.topRight(), {r.right(), r.top() + l});
    corner({r.left() + l, r.bottom()}, r.bottomLeft(), {r.left(), r.bottom() - l});
    corner({r.right() - l, r.bottom()}, r.bottomRight(), {r.right(), r.bottom() - l});
    painter.setPen(cosmetic(Qt::white, 4 / m));
    painter.drawPath(corners);
    painter.restore();

    drawCropLabel(painter, r);
}

QString EditorCanvas::cropSizeLabel() const {
    const CaptureItem& item = m_model->item();
    // The document's own choice wins; the app's setting applies only when the document has none.
    const OutputScale scale =
        item.document().outputScale.value_or(m_model->settings().get(setting::outputScale));
    // A crop of 1000 by 500 points at a pixel scale of 2 reads 2000 × 1000 for retina output and
    // 1000 × 500 otherwise.
    const double k = scale == OutputScale::retina ? item.pixelScale() : 1;
    const QRectF crop = visibleCrop();
    return QString::number(std::llround(crop.width() * k)) + QStringLiteral(" × ") +
           QString::number(std::llround(crop.height() * k));
}

void EditorCanvas::drawCropLabel(QPainter& painter, const QRectF& r) {
    const double m = magnification();
    const QString text = cropSizeLabel();
    // Made large and scaled down, so the label keeps its size at any zoom.
    constexpr int kLabelReference = 16;
    QFont font = theme::systemFont(12, QFont::DemiBold);
    font.setPixelSize(12 * kLabelReference);
    // The font is 192 pixels high. At magnification 2 the factor is 1/32, which gives 6 canvas
    // points and so 12 on screen.
    const double fontScale = 1.0 / kLabelReference / m;
    const QFontMetricsF metrics(font);
    const double tw = metrics.horizontalAdvance(text) * fontScale;
    const double th = metrics.height() * fontScale;
    const double pad = 6 / m;
    // The box ends two pads above the crop, which is 12 points on screen. If it would stick out
    // above the canvas, it moves inside the crop's top edge instead.
    QRectF box(r.left(), r.top() - th - 3 * pad, tw + 2 * pad, th + pad);
    if (box.top() < 0)
        box.moveTop(r.top() + pad);

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(grey(0.1, 0.8));
    painter.drawRoundedRect(box, pad, pad);
    // The box is one pad taller than the text, so half a pad above centres it.
    painter.translate(box.left() + pad, box.top() + pad / 2);
    painter.scale(fontScale, fontScale);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // Text is placed by its baseline, so the ascent brings its top to 0. The metric is used
    // unscaled because the painter now carries the scale.
    painter.drawText(QPointF(0, metrics.ascent()), text);
    painter.restore();
}

} // namespace orbel::vistrel
