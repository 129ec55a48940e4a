/*
 * Shows a content widget in a floating window placed near a status item and closes it on an
 * outside press or Escape. Showing sets the frame, orders the window front without activating the
 * program and then installs the mouse monitors; closing drops their handles before the window is
 * ordered out. Whether it is shown is read from the window service, not kept in a flag.
 */
#include "DiskPopover.h"

#include "Platform/InputMonitors.h"
#include "Platform/OwnWindows.h"
#include "Platform/Screens.h"
#include "Platform/Services.h"
#include "Platform/StatusPlacement.h"

#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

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

void DiskPopover::showBeside(const std::optional<QRectF>& anchor) {
    const auto placement = platform::StatusPlacement::beside(anchor, platform::service<platform::Screens>(),
                                                             kPopoverGap, kPopoverMargin);
    // The content is fitted and the frame set before the window comes front, so it appears at its
    // final place.
    m_content->adjustSize();
    auto& windows = platform::service<platform::OwnWindows>();
    windows.setFrame(this, placement.frame(sizeHint()));
    windows.orderFrontWithoutActivating(this);

    // Showing again without closing would otherwise add a second pair of monitors to the old one.
    m_monitors.clear();
    auto& monitors = platform::service<platform::InputMonitors>();
    // The callbacks hold a guarded pointer that turns null when the popover is destroyed, so a
    // late press does nothing.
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
    // Dropped even when the window is already hidden.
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
