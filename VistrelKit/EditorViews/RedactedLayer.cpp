/*
 * Draws the base image and its redactions into one cached image and hands it out until something
 * in it changes. layer turns the source into a text key, compares it with the key of the stored
 * image, and redraws only on a mismatch. Whatever affects the drawing must therefore also be in
 * the key, or an old picture would be returned.
 */
#include "RedactedLayer.h"

#include "VistrelKit/Editor/AnnotationRenderer.h"

#include <QPainter>

#include <cmath>

namespace orbel::vistrel {

QString RedactedLayer::key(const Source& source) {
    // Seventeen significant digits tell any two different doubles apart, so even the smallest move
    // of a redaction changes the key.
    const auto number = [](double value) { return QString::number(value, 'g', 17); };
    QString key = QString::number(source.base.cacheKey()) + '|' + number(source.pixelScale) + '|' +
                  number(source.imageBounds.x()) + ',' + number(source.imageBounds.y()) + ',' +
                  number(source.imageBounds.width()) + ',' + number(source.imageBounds.height()) + '|' +
                  number(source.deviceScale) + (source.smooth ? "|s" : "|c");
    for (const Annotation& a : source.annotations) {
        if (a.kind != AnnotationKind::redact)
            continue;
        const QRectF rect = a.rect();
        key += '|' + QString::number(int(a.redactStyle)) + ':' + number(rect.x()) + ',' + number(rect.y()) +
               ',' + number(rect.width()) + ',' + number(rect.height()) + ':' + number(a.color.r) + ',' +
               number(a.color.g) + ',' + number(a.color.b);
    }
    return key;
}

// The pointer leads to the member image: the next call may redraw or replace it, so it shouldn't
// be kept.
const QImage* RedactedLayer::layer(const Source& source, RedactionCache& cache) {
    // Rounds up so that a partly covered last pixel has room: 300.2 points at scale 2 is 600.4,
    // giving 601 pixels.
    const QSize pixels(int(std::ceil(source.imageBounds.width() * source.deviceScale)),
                       int(std::ceil(source.imageBounds.height() * source.deviceScale)));
    // The width is widened before multiplying so that the product can't overflow an int. Exactly
    // 4096 by 4096 still passes. A null return leaves the stored key and image as they were.
    if (pixels.isEmpty() || qint64(pixels.width()) * pixels.height() > kMaxPixels)
        return nullptr;
    const QString wanted = key(source);
    if (wanted == m_key && m_image.size() == pixels)
        return &m_image;

    if (m_image.size() != pixels)
        m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    // Needed in both cases: a new QImage starts with undefined pixels, and a reused one still
    // holds the previous drawing.
    m_image.fill(Qt::transparent);
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing);
    // With the scale set before the translation, a point has the image's origin taken off first
    // and is then scaled. For an origin of (10, 20) and scale 2, (15, 20) lands on pixel (10, 0).
    painter.scale(source.deviceScale, source.deviceScale);
    painter.translate(-source.imageBounds.topLeft());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, source.smooth);
    painter.drawImage(source.imageBounds, source.base);
    // The source's smooth setting applies to the base image alone; redactions are drawn with
    // smoothing on.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    AnnotationRenderer::Environment environment;
    environment.base = source.base;
    environment.pixelScale = source.pixelScale;
    environment.shadowScale = source.deviceScale;
    environment.redactionCache = &cache;
    environment.part = AnnotationRenderer::Environment::Part::redactions;
    AnnotationRenderer::draw(source.annotations, painter, environment);
    painter.end();
    m_key = wanted;
    ++m_made;
    return &m_image;
}

} // namespace orbel::vistrel
