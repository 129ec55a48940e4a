#pragma once

#include <QObject>
#include <QUuid>

#include <optional>

namespace orbel::vistrel {

// Which varal card is slid out, at most one; the cards draw their hovered state from it.
class VaralUIState : public QObject {
    Q_OBJECT
public:
    const std::optional<QUuid>& expandedID() const { return m_expandedID; }
    // Tells only of a real change.
    void setExpandedID(const std::optional<QUuid>& id);
    bool isExpanded(const QUuid& id) const { return m_expandedID == id; }

signals:
    void expandedIDChanged();

private:
    std::optional<QUuid> m_expandedID;
};

} // namespace orbel::vistrel
