#pragma once

#include "../AccessibilityTree.h"

#include <QRectF>
#include <QString>

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace orbel::platform::sim {

// Each application's tree as a table of nodes; a point finds the innermost node of the
// application whose frame holds it (the last one listed wins among siblings).
class SimAccessibilityTree : public AccessibilityTree {
public:
    struct Node {
        qint64 pid = 0;
        QString role;
        QString roleDescription;
        bool window = false;
        // nullopt: the node reports no position or size.
        std::optional<QRectF> frame;
        // Index of the enclosing node in `nodes`; none at the top.
        std::optional<std::size_t> parent;
    };

    std::unique_ptr<AccessibleElement> elementAt(qint64 pid, const QPointF& point,
                                                 std::chrono::milliseconds timeout) override;
    FocusedElementKind focusedElementKind(qint64 pid) override {
        const auto it = focusedKinds.find(pid);
        return it == focusedKinds.end() ? FocusedElementKind::unknown : it->second;
    }

    Handle keepTreesExposed() override {
        ++treesExposed;
        return Handle([this] { --treesExposed; });
    }

    // Adds a node and answers its index, for children to name as their parent.
    std::size_t add(Node node) {
        nodes.push_back(std::move(node));
        return nodes.size() - 1;
    }

    std::vector<Node> nodes;
    // What has the focus in each application; an application left out is unknown.
    std::map<qint64, FocusedElementKind> focusedKinds;
    // When set, every hit test answers this node, whatever the point (for elements that
    // report no frame of their own).
    std::optional<std::size_t> forcedHit;
    // Applications that never answer: no element is found in them.
    std::set<qint64> unresponsive;
    std::chrono::milliseconds lastTimeout{0};
    int hitTests = 0;
    // Handles of keepTreesExposed alive.
    int treesExposed = 0;
};

} // namespace orbel::platform::sim
