/*
 * Answers hit tests from a table of nodes linked by parent index. elementAt checks first for an
 * unresponsive application, then for a forced hit, and only then searches the frames. The element
 * it returns is a view that reads the table on each call and makes its parent's view on demand.
 */
#include "SimAccessibilityTree.h"

namespace orbel::platform::sim {

namespace {
class SimElement : public AccessibleElement {
public:
    SimElement(const std::vector<SimAccessibilityTree::Node>& nodes, std::size_t index)
        : m_nodes(nodes), m_index(index) {}

    QString role() const override { return node().role; }
    QString roleDescription() const override { return node().roleDescription; }
    bool isWindow() const override { return node().window; }
    std::optional<QRectF> frame() const override { return node().frame; }
    std::unique_ptr<AccessibleElement> parent() const override {
        if (!node().parent)
            return nullptr;
        return std::make_unique<SimElement>(m_nodes, *node().parent);
    }

private:
    const SimAccessibilityTree::Node& node() const { return m_nodes[m_index]; }

    // A reference to the live table: an element must not outlive it, and later changes to the node
    // show through.
    const std::vector<SimAccessibilityTree::Node>& m_nodes;
    std::size_t m_index;
};

int depthOf(const std::vector<SimAccessibilityTree::Node>& nodes, std::size_t index) {
    int depth = 0;
    // Parent links must not form a cycle, or this loop never ends; a node without a parent has
    // depth 0.
    for (auto at = nodes[index].parent; at; at = nodes[*at].parent)
        ++depth;
    return depth;
}
} // namespace

std::unique_ptr<AccessibleElement> SimAccessibilityTree::elementAt(qint64 pid, const QPointF& point,
                                                                   std::chrono::milliseconds timeout) {
    ++hitTests;
    lastTimeout = timeout;
    if (unresponsive.count(pid))
        return nullptr;
    if (forcedHit)
        return std::make_unique<SimElement>(nodes, *forcedHit);
    std::optional<std::size_t> best;
    int bestDepth = -1;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Node& node = nodes[i];
        if (node.pid != pid || !node.frame || !node.frame->contains(point))
            continue;
        const int depth = depthOf(nodes, i);
        // Starting from -1 lets a top node at depth 0 be taken; a later node of equal depth
        // replaces it.
        if (depth >= bestDepth) {
            best = i;
            bestDepth = depth;
        }
    }
    if (!best)
        return nullptr;
    return std::make_unique<SimElement>(nodes, *best);
}

} // namespace orbel::platform::sim
