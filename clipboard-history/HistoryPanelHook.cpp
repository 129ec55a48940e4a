#include "HistoryPanelHook.h"

namespace orbel::ambrix {

std::unique_ptr<HistoryPanel> makeHistoryPanel(HistoryStore&, AppSettings&, PasteService&) {
    return nullptr;
}

} // namespace orbel::ambrix
