/*
 * Builds the concrete panel controller behind the HistoryPanel interface, so callers need not
 * include its header.
 */
#include "HistoryPanelHook.h"

#include "PanelController.h"

namespace orbel::ambrix {

std::unique_ptr<HistoryPanel> makeHistoryPanel(HistoryStore& store, AppSettings& settings,
                                               PasteService& paste) {
    return std::make_unique<PanelController>(store, settings, paste);
}

} // namespace orbel::ambrix
