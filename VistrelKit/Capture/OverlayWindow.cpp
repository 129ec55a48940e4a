#include "OverlayWindow.h"

#include "OverlayView.h"

#include "OrbelCore/FullScreenWindow.h"
#include "Platform/OwnWindows.h"
#include "Platform/Services.h"

namespace orbel::vistrel {

OverlayWindow::OverlayWindow(QWidget* screenWindow) : QWidget(screenWindow) {
    setObjectName("overlayWindow");
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_view = new OverlayView(m_display, this);
}

platform::WindowTraits OverlayWindow::traits() {
    return fullScreenWindowTraits();
}

void OverlayWindow::prepare() {
    m_view->setGeometry(rect());
    // Painted once off screen: the buffer's pages and what the first paint loads (fonts, the
    // HUD's symbols) are then in place.
    paintOffScreen(*this);
}

void OverlayWindow::attach(const FrozenDisplay& display, OverlaySession& session) {
    m_display = display;
    // Sized at once, not at the first show: the view answers hit tests before it is on screen.
    m_view->setGeometry(rect());
    m_view->attach(session);
}

void OverlayWindow::detach() {
    m_view->detach();
    m_display = FrozenDisplay{};
}

void OverlayWindow::resizeEvent(QResizeEvent*) {
    m_view->setGeometry(rect());
}

void OverlayWindow::takeKeyboard() {
    platform::service<platform::OwnWindows>().orderFrontWithoutActivating(window());
    m_view->setFocus(Qt::OtherFocusReason);
}

} // namespace orbel::vistrel
