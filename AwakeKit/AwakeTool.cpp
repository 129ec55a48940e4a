/*
 * Runs the keep-awake model between start and stop and mirrors it in a status item of its own.
 * Changes in the model arrive through its callback at updateStatusItem, which creates, redraws or
 * drops the item from what the model reports at that moment. The menu is filled each time it is
 * about to open, and the panel and the settings page are built over the same model.
 */
#include "AwakeTool.h"

#include "AwakeInfo.h"
#include "AwakeMenuItems.h"
#include "AwakeModel.h"
#include "AwakePanelView.h"
#include "AwakeSettingsView.h"

#include "OrbelCore/ActionMenuItem.h"
#include "OrbelCore/AppContext.h"
#include "OrbelCore/SymbolIcons.h"
#include "Platform/Services.h"
#include "Platform/StatusItems.h"

#include <QPointer>

namespace orbel::awake {

AwakeTool::AwakeTool(AppContext& context) : m_context(context), m_model(context.model<AwakeModel>()) {
    // The model is only referenced here and may outlive the tool, so the callback holds a guarded
    // pointer and the destructor empties the slot.
    m_model.onChange = [self = QPointer<AwakeTool>(this)] {
        if (self)
            self->updateStatusItem();
    };
    connect(&m_menu, &QMenu::aboutToShow, this, &AwakeTool::menuNeedsUpdate);
}

AwakeTool::~AwakeTool() {
    m_model.onChange = nullptr;
}

ToolInfo AwakeTool::info() const {
    return toolInfo();
}

void AwakeTool::start() {
    if (m_running)
        return;
    // Set before the model is touched, since updateStatusItem removes the item while this is
    // false.
    m_running = true;
    if (m_model.activateOnLaunch())
        m_model.activate(std::nullopt);
    m_model.startAutomation();
    updateStatusItem();
}

void AwakeTool::stop() {
    if (!m_running)
        return;
    // Cleared first, so a change reported while the model shuts down cannot bring the item back.
    m_running = false;
    m_model.deactivate();
    m_model.stopAutomation();
    m_statusItem.reset();
}

QIcon AwakeTool::statusIcon(const QString& symbol) {
    constexpr int kSide = 18;
    QIcon icon(SymbolIcons::pixmap(symbol, kSide, Qt::black, 2));
    // As a mask only the shape counts; the platform may colour it to suit its bar.
    icon.setIsMask(true);
    return icon;
}

void AwakeTool::updateStatusItem() {
    if (!m_running || !m_model.showsMenuBarIcon()) {
        m_statusItem.reset();
        return;
    }
    if (!m_statusItem) {
        // A new item shows nothing yet. Forgetting the last texts makes the comparison below fail,
        // so it is drawn even when they are the same as before.
        m_shownItem.clear();
        m_statusItem = platform::service<platform::StatusItems>().createItem();
        m_statusItem->onClick = [self = QPointer<AwakeTool>(this)](const platform::StatusClick&) {
            if (self && self->m_statusItem)
                self->m_statusItem->popUpMenu(&self->m_menu);
        };
    }
    const QString symbol = m_model.isAwake() ? "cup.and.saucer.fill" : "cup.and.saucer";
    const auto left = m_model.remainingShort();
    const QString title =
        m_model.isActive() && m_model.showsRemainingTime() && left ? " " + *left : QString();
    const QStringList shown{symbol, title, m_model.statusLine()};
    if (shown == m_shownItem)
        return;
    m_shownItem = shown;
    m_statusItem->setIcon(statusIcon(symbol));
    m_statusItem->setTitle(title);
    m_statusItem->setToolTip(shown.last());
}

void AwakeTool::menuNeedsUpdate() {
    // The menu object lives as long as the tool, so without this each opening would append the
    // entries again.
    m_menu.clear();
    m_menu.addSection(info().name);
    appendAwakeItems(m_model, &m_menu);
    m_menu.addSeparator();
    m_menu.addAction(new ActionMenuItem(
        "Ajustes…", std::nullopt, "", 0,
        [self = QPointer<AwakeTool>(this)] {
            if (self)
                self->m_context.openSettings(QString(kToolId));
        },
        &m_menu));
}

void AwakeTool::appendMenuItems(QMenu* menu) {
    appendAwakeItems(m_model, menu);
}

QWidget* AwakeTool::makeMenuPanel(PanelDismiss) {
    return new AwakePanelView(info(), m_model);
}

QWidget* AwakeTool::makeSettingsView() {
    return new AwakeSettingsView(m_model);
}

} // namespace orbel::awake
