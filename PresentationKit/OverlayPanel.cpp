/*
 * Sets up a plain QWidget as an overlay window and passes its showing, hiding and translucency
 * query to the platform's window service. The traits are given once, in the constructor, so they
 * are in place before orderFront() or orderOut() can be called. No state is kept here beyond the
 * widget itself.
 */
#include "OverlayPanel.h"

#include "Platform/Services.h"

namespace orbel::presentation {

OverlayPanel::OverlayPanel(int level, QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    // Stops Qt from delivering mouse events to this widget and its children; the clickThrough
    // trait below asks the same of the window.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    platform::service<platform::OwnWindows>().configure(this, platform::WindowTraits{
                                                                  .kind = platform::WindowKind::panel,
                                                                  .titled = false,
                                                                  .level = level,
                                                                  .nonActivating = true,
                                                                  .clickThrough = true,
                                                                  .allDesktops = true,
                                                                  .fullScreenAuxiliary = true,
                                                                  .skipTaskbar = true,
                                                                  .shadow = false,
                                                                  .transparentBackground = true,
                                                              });
}

bool OverlayPanel::translucent() {
    return platform::service<platform::OwnWindows>().translucencyAvailable();
}

// Goes through the service rather than show() or raise(), so that the application in use stays
// active.
void OverlayPanel::orderFront() {
    platform::service<platform::OwnWindows>().orderFrontWithoutActivating(this);
}

void OverlayPanel::orderOut() {
    platform::service<platform::OwnWindows>().orderOut(this);
}

} // namespace orbel::presentation
