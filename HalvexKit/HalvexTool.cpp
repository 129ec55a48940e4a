/*
 * Runs the disk tool: a status item with one volume's free space, and the popover, panel block and
 * settings page built over the same models. The preferences and the monitor are made on first use,
 * so the panel and the page also work while the tool is stopped. Between start and stop, changes
 * in the volumes or preferences lead to updateLabel, and a click on the item leads to
 * togglePopover. Callbacks that may be called late hold a QPointer to the tool and do nothing once
 * it is gone.
 */
#include "HalvexTool.h"

#include "ByteFormat.h"
#include "DiskPanelView.h"
#include "DiskPopover.h"
#include "Ejector.h"
#include "HalvexInfo.h"
#include "HalvexSettingsView.h"
#include "MenuBarLabel.h"
#include "MenuPanelView.h"
#include "OrbelCore/AppContext.h"
#include "OrbelCore/OrbelToast.h"
#include "Platform/Services.h"
#include "Preferences.h"
#include "SystemStats.h"
#include "VolumeMonitor.h"

#include <QPixmap>

namespace orbel::halvex {

// The announcing closure keeps a reference to the context's toast, so the context must outlive the
// tool.
HalvexTool::HalvexTool(AppContext& context)
    : m_context(context), m_stats(std::make_unique<SystemStats>()),
      m_ejector(std::make_unique<Ejector>(
          [&toast = context.toast()](const QString& message, const QString& symbol, double seconds) {
              toast.show(message, symbol, std::nullopt, seconds);
          },
          &Ejector::showAlert)) {}

HalvexTool::~HalvexTool() {
    stop();
    if (m_popover)
        delete m_popover.data();
}

ToolInfo HalvexTool::info() const {
    return toolInfo();
}

DiskPopover* HalvexTool::popover() const {
    return m_popover.data();
}

// The context supplies the model; m_prefs only remembers where it is and does not own it.
Preferences& HalvexTool::prefs() {
    if (!m_prefs)
        m_prefs = &m_context.model<Preferences>();
    return *m_prefs;
}

VolumeMonitor& HalvexTool::monitor() {
    if (!m_monitor) {
        m_monitor = std::make_unique<VolumeMonitor>(prefs());
        // Its creation started the timer; a stopped tool only reads the volumes once.
        if (!m_running)
            m_monitor->pause();
    }
    return *m_monitor;
}

void HalvexTool::start() {
    if (m_running)
        return;
    // Set before monitor() is called, so that a monitor first made here is not paused on creation.
    m_running = true;
    monitor().resume();
    m_statusItem = platform::service<platform::StatusItems>().createItem();
    m_statusItem->onClick = [self = QPointer(this)](const platform::StatusClick&) {
        if (self)
            self->togglePopover();
    };
    // The label follows the volumes and the settings that pick and grade the shown one.
    m_labelConnections = {connect(&monitor(), &VolumeMonitor::volumesChanged, this, &HalvexTool::updateLabel),
                          connect(&prefs(), &Preferences::changed, this, &HalvexTool::updateLabel)};
    // Draws the first label by hand, as the signals connected above report only later changes.
    updateLabel();
}

// Undoes start but keeps the monitor and the preferences, so a later start resumes with the same
// objects. A second call in a row does nothing.
void HalvexTool::stop() {
    if (!m_running)
        return;
    m_running = false;
    if (m_popover) {
        m_popover->closePopover();
        m_popover->deleteLater();
        m_popover.clear();
    }
    for (const auto& connection : m_labelConnections)
        disconnect(connection);
    m_labelConnections.clear();
    m_statusItem.reset();
    // The next start makes a new, blank status item. Without this, an unchanged label would count
    // as already shown and the new item would stay without an icon.
    m_shownLabel.clear();
    monitor().pause();
}

void HalvexTool::updateLabel() {
    if (!m_statusItem)
        return;
    // Without a primary volume the dash, the plain drive symbol and the ok colour remain, and the
    // tool tip is just the tool's name.
    const auto primary = monitor().primaryVolume();
    QString title = "—";
    QString symbol = "internaldrive";
    DiskHealth health = DiskHealth::ok;
    if (primary) {
        health = monitor().health(*primary);
        symbol = health != DiskHealth::ok ? "exclamationmark.triangle.fill" : primary->driveSymbol();
        title = ByteFormat::compact(primary->available);
    }
    // A tray shows a small square: the text stays readable in the tool tip.
    const QString toolTip =
        primary ? QString("%1 — %2: %3 livres").arg(info().name, primary->name, title) : info().name;
    // Health is part of the comparison because the colour can change while the text stays the
    // same, as when the user moves the threshold.
    const QStringList label{title, symbol, QString::number(int(health)), toolTip};
    if (label == m_shownLabel)
        return;
    m_shownLabel = label;
    QIcon icon(QPixmap::fromImage(MenuBarLabel::image(title, symbol, health, 2.0)));
    // The desktop recolours a mask, which would lose the orange or red, so only an ok label is
    // one.
    icon.setIsMask(health == DiskHealth::ok);
    m_statusItem->setIcon(icon);
    m_statusItem->setToolTip(toolTip);
}

void HalvexTool::togglePopover() {
    if (m_popover && m_popover->isShown()) {
        m_popover->closePopover();
        return;
    }
    // A stopped tool has no status item, and so no window or rectangle to place the popover by.
    if (!m_statusItem)
        return;
    // Read before the view is built, so that its first rows are current.
    monitor().refresh();
    // A popover that was closed may still exist; it is replaced, not shown again.
    if (m_popover)
        m_popover->deleteLater();
    auto* view = new MenuPanelView(monitor(), prefs(), [self = QPointer(this)] {
        if (!self)
            return;
        if (self->m_popover)
            self->m_popover->closePopover();
        self->m_context.openSettings(QString(kToolId));
    });
    m_popover = new DiskPopover(view, m_statusItem->window());
    m_popover->showBeside(m_statusItem->anchorRect());
}

QWidget* HalvexTool::makeMenuPanel(PanelDismiss dismiss) {
    monitor().refresh();
    DiskPanelView::Actions actions;
    actions.dismiss = std::move(dismiss);
    actions.showDetails = [self = QPointer(this)] {
        // The details open beside the status item, so this does nothing while the tool is stopped.
        if (self && self->m_statusItem)
            self->togglePopover();
    };
    actions.eject = [self = QPointer(this)](const VolumeInfo& volume) {
        if (self)
            self->m_ejector->eject(volume);
    };
    return new DiskPanelView(info(), monitor(), prefs(), *m_stats, std::move(actions));
}

// The page is made without a parent, so the caller has to take it over.
QWidget* HalvexTool::makeSettingsView() {
    return new HalvexSettingsView(monitor(), prefs());
}

} // namespace orbel::halvex
