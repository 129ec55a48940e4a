#include "DiskPopover.h"

#include "Platform/InputMonitors.h"
#include "Platform/OwnWindows.h"
#include "Platform/Screens.h"
#include "Platform/Services.h"
#include "Platform/YUpRect.h"

#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace orbel::halvex {

namespace {
constexpr double kPopoverGap = 6;
constexpr double kPopoverMargin = 8;
} // namespace

DiskPopover::DiskPopover(QWidget* content, QWidget* statusWindow)
    : FloatingPanel(panelTraits()), m_content(content), m_statusWindow(statusWindow) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);
}

DiskPopover::~DiskPopover() {
    m_monitors.clear();
}

bool DiskPopover::isShown() const {
    for (const platform::OwnWindow& window : platform::service<platform::OwnWindows>().windows()) {
        if (window.widget == this)
            return window.visible;
    }
    return false;
}

void DiskPopover::showUnder(const QRectF& anchor) {
    auto& screens = platform::service<platform::Screens>();
    QRectF area = anchor;
    if (auto screen = screens.screenAt(anchor.center()))
        area = screen->visibleFrame;
    else if (auto main = screens.mainScreen())
        area = main->visibleFrame;
    m_content->adjustSize();
    const QSizeF size = sizeHint();
    const double top = platform::minY(anchor) - kPopoverGap;
    double x = platform::midX(anchor) - size.width() / 2;
    x = std::clamp(x, platform::minX(area) + kPopoverMargin,
                   std::max(platform::minX(area) + kPopoverMargin,
                            platform::maxX(area) - size.width() - kPopoverMargin));
    auto& windows = platform::service<platform::OwnWindows>();
    windows.setFrame(this, QRectF(x, top - size.height(), size.width(), size.height()));
    windows.orderFrontWithoutActivating(this);

    m_monitors.clear();
    auto& monitors = platform::service<platform::InputMonitors>();
    QPointer<DiskPopover> self(this);
    if (platform::Handle global = monitors.addGlobalMouseDownMonitor([self](int) {
            if (self)
                self->closePopover();
        });
        global.isActive())
        m_monitors.push_back(std::move(global));
    if (platform::Handle local =
            monitors.addLocalMouseDownMonitor([self](const platform::InputMonitors::MouseDown& press) {
                // A press on the status item is left to its own click, which toggles the popover.
                if (self && press.window != self.data() && press.window != self->m_statusWindow)
                    self->closePopover();
            });
        local.isActive())
        m_monitors.push_back(std::move(local));
}

void DiskPopover::closePopover() {
    m_monitors.clear();
    if (isShown())
        platform::service<platform::OwnWindows>().orderOut(this);
}

void DiskPopover::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        closePopover();
        return;
    }
    FloatingPanel::keyPressEvent(event);
}

} // namespace orbel::halvex
