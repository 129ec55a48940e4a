#include "ToolModule.h"

namespace orbel {

// By default a tool adds no menu entries and ignores replaced applications quitting.
void ToolModule::appendMenuItems(QMenu*) {}

QWidget* ToolModule::makeMenuPanel(PanelDismiss) {
    return nullptr;
}

void ToolModule::replacedAppDidQuit() {}

} // namespace orbel
