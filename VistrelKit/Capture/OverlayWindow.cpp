#include "OverlayWindow.h"

#include "OverlayView.h"

#include "Platform/OwnWindows.h"
#include "Platform/Services.h"

namespace orbel::vistrel {

OverlayWindow::OverlayWindow(FrozenDisplay display, OverlaySession& session)
    : QWidget(nullptr, Qt::Window), m_display(std::move(display)) {
    setObjectName("overlayWindow");
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_view = new OverlayView(m_display, session, this);

    platform::WindowTraits traits;
    traits.kind = platform::WindowKind::panel;
    traits.titled = false;
    traits.level = platform::WindowLevel::screenSaver;
    traits.keysWithoutActivating = true;
    traits.allDesktops = true;
    traits.fullScreenAuxiliary = true;
    traits.skipTaskbar = true;
    traits.shadow = false;
    auto& ownWindows = platform::service<platform::OwnWindows>();
    ownWindows.configure(this, traits);
    ownWindows.setFrame(this, m_display.screenFrame);
    resize(m_display.screenFrame.size().toSize());
    m_view->setGeometry(rect());
}

void OverlayWindow::resizeEvent(QResizeEvent*) {
    // Sized at once, not at the first show: the view answers hit tests before it is on screen.
    m_view->setGeometry(rect());
}

void OverlayWindow::takeKeyboard() {
    platform::service<platform::OwnWindows>().orderFrontWithoutActivating(this);
    m_view->setFocus(Qt::OtherFocusReason);
}

} // namespace orbel::vistrel
