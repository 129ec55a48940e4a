#include "OverlayWindow.h"

#include "OverlayView.h"

#include "Platform/OwnWindows.h"
#include "Platform/Services.h"

#include <QBackingStore>

namespace orbel::vistrel {

OverlayWindow::OverlayWindow() : QWidget(nullptr, Qt::Window) {
    setObjectName("overlayWindow");
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_view = new OverlayView(m_display, this);

    platform::WindowTraits traits;
    traits.kind = platform::WindowKind::panel;
    traits.titled = false;
    traits.level = platform::WindowLevel::screenSaver;
    traits.keysWithoutActivating = true;
    traits.allDesktops = true;
    traits.fullScreenAuxiliary = true;
    traits.skipTaskbar = true;
    traits.shadow = false;
    platform::service<platform::OwnWindows>().configure(this, traits);
}

void OverlayWindow::prepare(const QRectF& screenFrame) {
    placeOn(screenFrame);
    winId();
    QBackingStore* store = backingStore();
    if (!store)
        return;
    store->resize(size());
    // Painted once off screen: the buffer's pages and what the first paint loads (fonts, the
    // HUD's symbols) are then in place.
    const QRegion everything(rect());
    store->beginPaint(everything);
    render(store->paintDevice(), QPoint(), everything);
    store->endPaint();
}

void OverlayWindow::attach(const FrozenDisplay& display, OverlaySession& session) {
    m_display = display;
    placeOn(m_display.screenFrame);
    m_view->attach(session);
}

void OverlayWindow::placeOn(const QRectF& screenFrame) {
    platform::service<platform::OwnWindows>().setFrame(this, screenFrame);
    resize(screenFrame.size().toSize());
    // Sized at once, not at the first show: the view answers hit tests before it is on screen.
    m_view->setGeometry(rect());
}

void OverlayWindow::detach() {
    m_view->detach();
    m_display = FrozenDisplay{};
}

void OverlayWindow::resizeEvent(QResizeEvent*) {
    m_view->setGeometry(rect());
}

void OverlayWindow::takeKeyboard() {
    platform::service<platform::OwnWindows>().orderFrontWithoutActivating(this);
    m_view->setFocus(Qt::OtherFocusReason);
}

} // namespace orbel::vistrel
