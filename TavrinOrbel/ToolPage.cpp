/*
 * Puts together the settings page of one tool and keeps it in step with the registry, which holds
 * the real state. The switches read and write through bindings, and the registry's and panel's
 * signals bring changes back to refresh the rows. The tool's settings view is only borrowed: the
 * constructor puts it into the form, and the destructor detaches it before the child widgets are
 * deleted. A repeating timer runs between the show and hide events and passes a growing tick to
 * the warning.
 */
#include "ToolPage.h"

#include "LegacyApps.h"
#include "LegacyWarning.h"
#include "PanelLayout.h"
#include "ToolRegistry.h"

#include "OrbelCore/SettingsForm.h"
#include "OrbelCore/SettingsHeader.h"
#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/SettingsSwitchRow.h"
#include "OrbelCore/ToolBadge.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

namespace orbel {

namespace {
constexpr qreal kHeaderBadgeSize = 48;
} // namespace

ToolPage::ToolPage(std::shared_ptr<ToolModule> tool, ToolRegistry& registry, QWidget* parent)
    : QWidget(parent), m_tool(std::move(tool)), m_registry(registry) {
    const ToolInfo info = m_tool->info();
    // The lambdas below keep their own copy of the id, since they run long after the constructor
    // has returned.
    const QString id = info.id;
    setAccessibleName(info.name);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_form = new SettingsForm(this);
    layout->addWidget(m_form);

    auto* top = new SettingsSection;
    m_header =
        new SettingsHeader(info.name, info.tagline,
                           Binding<bool>{[this, id] { return m_registry.isEnabled(id); },
                                         [this, id](const bool& on) { m_registry.setEnabled(id, on); }},
                           new ToolBadge(info.symbol, info.tint, kHeaderBadgeSize));
    top->addRow(m_header);
    PanelLayout& panel = m_registry.panelLayout();
    m_panelRow = new SettingsSwitchRow(
        new SettingsLabel(
            "Mostrar no painel",
            QString("O bloco que aparece ao clicar no anel do Orbel, na área de notificação. No painel, "
                    "clique no nome do bloco para recolhê-lo."),
            QString("menubar.rectangle"), info.tint),
        Binding<bool>{[&panel, id] { return panel.isShown(id); },
                      [&panel, id](const bool& shown) { panel.setShown(id, shown); }});
    top->addRow(m_panelRow);
    m_form->addSection(top);

    m_warning = new LegacyWarning(LegacyApps::apps({info}), m_tick, [this] { bumpTick(); });
    m_form->addSection(m_warning);

    m_settingsView = m_registry.settingsView(id);
    if (m_settingsView) {
        m_form->addSection(m_settingsView);
        // Qt hides a widget when its parent changes, so a view that an earlier page has detached
        // must be shown explicitly.
        m_settingsView->show();
    }

    // The signal is emitted for whichever tool changed, so other ids are dropped. It also covers
    // changes made outside this page.
    connect(&m_registry, &ToolRegistry::enabledChanged, this, [this, id](const QString& changed) {
        if (changed != id)
            return;
        m_header->refresh();
        showOnState();
    });
    connect(&panel, &PanelLayout::hiddenChanged, this, [this] { m_panelRow->refresh(); });
    showOnState();
}

ToolPage::~ToolPage() {
    // The registry keeps the view for the next visit; it must not go down with this page.
    if (m_settingsView && isAncestorOf(m_settingsView)) {
        // The dimming and the disabled state were put on by this page, so they are taken off
        // before the view is handed back.
        m_settingsView->setGraphicsEffect(nullptr);
        m_settingsView->setEnabled(true);
        m_settingsView->setParent(nullptr);
    }
}

QString ToolPage::navigationTitle() const {
    return m_tool->info().name;
}

double ToolPage::settingsOpacity() const {
    if (!m_settingsView)
        return 1.0;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_settingsView->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

void ToolPage::showOnState() {
    // A page on its way out no longer holds the view.
    if (!m_settingsView || !isAncestorOf(m_settingsView))
        return;
    const bool on = m_registry.isEnabled(m_tool->info().id);
    // Disabling stops input and the effect dims the view; the two change together.
    m_settingsView->setEnabled(on);
    if (on) {
        m_settingsView->setGraphicsEffect(nullptr);
    } else {
        auto* effect = new QGraphicsOpacityEffect(m_settingsView);
        effect->setOpacity(kOffOpacity);
        // The widget owns its effect and deletes the previous one here, so being switched off
        // repeatedly does not pile effects up.
        m_settingsView->setGraphicsEffect(effect);
    }
}

void ToolPage::bumpTick() {
    ++m_tick;
    m_warning->setTick(m_tick);
}

void ToolPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events can come again without a hide in between; the running timer is then kept instead
    // of being replaced.
    if (m_refresh.isActive())
        return;
    m_refresh = platform::service<platform::Scheduler>().every(platform::Duration(kRefreshInterval),
                                                               [this] { bumpTick(); });
}

void ToolPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Off screen the page asks nothing.
    m_refresh.release();
}

} // namespace orbel
