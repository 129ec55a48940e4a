#include "SensitiveFinding.h"

#include "DocumentGeometry.h"

#include <QHashFunctions>

#include <vector>

namespace orbel::vistrel {

namespace {
std::vector<QRectF> coverAreas(const QList<Annotation>& annotations) {
    std::vector<QRectF> areas;
    for (const Annotation& a : annotations) {
        if (a.kind == AnnotationKind::redact)
            areas.push_back(geometry::grown(a.rect(), SensitiveFinding::kCoverMargin));
    }
    return areas;
}

bool coveredBy(const QRectF& rect, const std::vector<QRectF>& areas) {
    for (const QRectF& area : areas) {
        if (geometry::containsRect(area, rect))
            return true;
    }
    return false;
}
} // namespace

bool SensitiveFinding::isCovered(const QList<Annotation>& annotations) const {
    return coveredBy(rect, coverAreas(annotations));
}

int SensitiveFinding::uncoveredCount(const QList<SensitiveFinding>& findings,
                                     const QList<Annotation>& annotations) {
    const auto areas = coverAreas(annotations);
    int count = 0;
    for (const SensitiveFinding& finding : findings) {
        if (!coveredBy(finding.rect, areas))
            ++count;
    }
    return count;
}

bool operator==(const SensitiveFinding& a, const SensitiveFinding& b) {
    return a.kind == b.kind && geometry::exactlyEqual(a.rect, b.rect) && a.text == b.text;
}

size_t qHash(SensitiveFinding::Kind kind, size_t seed) {
    return ::qHash(rawValue(kind), seed);
}

} // namespace orbel::vistrel
