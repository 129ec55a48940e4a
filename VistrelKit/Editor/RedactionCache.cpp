/*
 * Looks a picture up by style and box, and on a miss has the redactor make one and stores it. A
 * hit ignores the image and scale passed in, so both must stay the same for as long as the cache
 * is used.
 */
#include "RedactionCache.h"

#include "Redactor.h"

#include <cmath>
#include <limits>

namespace orbel::vistrel {

namespace {

// 10.3 gives 41.2 and so 41, the same as 10.25: boxes that close share a picture. NaN must be
// caught before the cast, which would be undefined for it.
qint64 quarterPoints(double value) {
    const double scaled = std::trunc(value * 4);
    if (std::isnan(scaled))
        return 0;
    // 2^63 is exactly representable; anything at or beyond it saturates instead of overflowing.
    constexpr double kLimit = 9223372036854775808.0;
    if (scaled >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (scaled < -kLimit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(scaled);
}

} // namespace

QString RedactionCache::key(const Annotation& annotation) {
    const QRectF r = annotation.rect();
    return QStringLiteral("%1|%2,%3,%4,%5")
        .arg(rawValue(annotation.redactStyle))
        .arg(quarterPoints(r.x()))
        .arg(quarterPoints(r.y()))
        .arg(quarterPoints(r.width()))
        .arg(quarterPoints(r.height()));
}

std::optional<QImage> RedactionCache::image(const Annotation& annotation, const QImage& base,
                                            double pixelScale) {
    const QString k = key(annotation);
    if (const auto found = m_storage.constFind(k); found != m_storage.constEnd())
        return *found;
    auto made = Redactor::redactedImage(base, pixelScale, annotation.rect(), annotation.redactStyle);
    if (!made)
        return std::nullopt;
    // Tested before inserting, so the map can reach 65 entries; the next new picture then clears
    // it.
    if (m_storage.size() > kMaxEntries)
        m_storage.clear();
    m_storage.insert(k, *made);
    return made;
}

} // namespace orbel::vistrel
