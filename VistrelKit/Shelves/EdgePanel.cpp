/*
 * Hands a window's panel traits and its first frame to the platform's OwnWindows service. Only the
 * shadow and the frame vary between callers; the other traits are fixed here, so a change to them
 * affects each panel set up through this function.
 */
#include "EdgePanel.h"

#include "Platform/OwnWindows.h"
#include "Platform/Services.h"

namespace orbel::vistrel {

void configureEdgePanel(QWidget* window, const QRectF& initialFrame, bool shadow) {
    auto& windows = platform::service<platform::OwnWindows>();
    windows.configure(window, platform::WindowTraits{.kind = platform::WindowKind::panel,
                                                     .titled = false,
                                                     .level = platform::WindowLevel::floating,
                                                     .nonActivating = true,
                                                     .allDesktops = true,
                                                     .fullScreenAuxiliary = true,
                                                     .skipTaskbar = true,
                                                     .mayGoOffScreen = true,
                                                     .shadow = shadow,
                                                     .transparentBackground = true});
    // The traits go first, so mayGoOffScreen has been requested before a frame that may reach past
    // the edge.
    windows.setFrame(window, initialFrame);
}

} // namespace orbel::vistrel
