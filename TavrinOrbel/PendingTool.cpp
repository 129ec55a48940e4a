/*
 * Builds the placeholder block from m_info and a generic placeholder page; the PanelDismiss
 * argument is ignored.
 */
#include "PendingTool.h"

#include "OrbelCore/NotAvailableViews.h"

namespace orbel {

QWidget* PendingTool::makeMenuPanel(PanelDismiss) {
    return makeNotAvailablePanel(m_info);
}

QWidget* PendingTool::makeSettingsView() {
    return makeNotAvailablePage();
}

} // namespace orbel
