/*
 * Finds the controls under a point by asking the accessibility tree for the innermost element and
 * climbing its parents to the window. Each frame is converted to top-left space, clipped to the
 * window and kept only if it is large enough and differs from the last one kept. Without
 * permission or an answer, the chain is the window entry alone.
 */
#include "ElementLocator.h"

#include "ScreenGeometry.h"

#include "Platform/AccessibilityTree.h"
#include "Platform/Permissions.h"
#include "Platform/Services.h"

#include <cmath>

namespace orbel::vistrel {

namespace {
constexpr std::chrono::milliseconds kAnswerTimeout{80};
constexpr int kMaxExamined = 40;
constexpr double kMinimumSide = 4.0;
// Frames this close on every edge are one thing drawn twice (a wrapper around its child).
constexpr double kSameFrameTolerance = 2.0;

const QString kWindowLabel = QStringLiteral("Janela");
const QString kFallbackLabel = QStringLiteral("Elemento");

// Compares all four edges, strictly below the tolerance: a wrapper 1 point larger than its child
// matches, one 2 points larger does not.
bool sameFrame(const QRectF& a, const QRectF& b) {
    return std::abs(a.left() - b.left()) < kSameFrameTolerance &&
           std::abs(a.top() - b.top()) < kSameFrameTolerance &&
           std::abs(a.right() - b.right()) < kSameFrameTolerance &&
           std::abs(a.bottom() - b.bottom()) < kSameFrameTolerance;
}

QString labelOf(const platform::AccessibleElement& element) {
    QString label = element.roleDescription();
    if (label.isEmpty())
        label = element.role();
    if (label.isEmpty())
        return kFallbackLabel;
    // Safe to index only because the empty label has already returned the fallback.
    label[0] = label[0].toUpper();
    return label;
}
} // namespace

std::vector<ElementInfo> ElementLocator::chain(const QPointF& point, const WindowInfo& window) const {
    const ElementInfo windowEntry{window.frame, kWindowLabel};
    if (!platform::service<platform::Permissions>().isAccessibilityTrusted())
        return {windowEntry};
    // The tree works in screen space with y up, so the point is converted on the way in and frames
    // are converted back below.
    auto element = platform::service<platform::AccessibilityTree>().elementAt(
        window.pid, geometry::screenSpacePoint(point), kAnswerTimeout);
    if (!element)
        return {windowEntry};

    std::vector<ElementInfo> result;
    // Skipped elements count towards the limit too, which bounds the climb through a very deep or
    // cyclic tree.
    for (int examined = 0; element && examined < kMaxExamined; ++examined) {
        if (element->isWindow())
            break;
        if (const auto frame = element->frame()) {
            const QRectF rect = geometry::topLeftRect(*frame).intersected(window.frame);
            const bool bigEnough = rect.width() >= kMinimumSide && rect.height() >= kMinimumSide;
            // Comparing with the last kept entry drops the outer of two equal frames, so the inner
            // element's label survives.
            if (!rect.isNull() && bigEnough && (result.empty() || !sameFrame(result.back().frame, rect)))
                result.push_back({rect, labelOf(*element)});
        }
        element = element->parent();
    }
    // When the last element already fills the window, its own entry and label stand for the
    // window.
    if (result.empty() || !sameFrame(result.back().frame, window.frame))
        result.push_back(windowEntry);
    return result;
}

} // namespace orbel::vistrel
