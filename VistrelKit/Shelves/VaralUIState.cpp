/*
 * Stores the id before signalling, so slots read the new value.
 */
#include "VaralUIState.h"

namespace orbel::vistrel {

void VaralUIState::setExpandedID(const std::optional<QUuid>& id) {
    if (id == m_expandedID)
        return;
    m_expandedID = id;
    emit expandedIDChanged();
}

} // namespace orbel::vistrel
