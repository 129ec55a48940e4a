/*
 * Shows the newest entries and two chips in a section whose content is rebuilt whole. The
 * constructor makes the lasting frame and calls rebuild, which runs again when the history or the
 * pause flag changes. A row or the history link passes its action to m_dismiss, while the chips
 * act on the settings or the store and rely on their signals to redraw the block.
 */
#include "ClipboardPanelView.h"

#include "AppSettings.h"
#include "ClipLine.h"
#include "HistoryStore.h"

#include "OrbelCore/ClearLayout.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/MenuPanelState.h"
#include "OrbelCore/PanelChip.h"
#include "OrbelCore/PanelLinkButton.h"
#include "OrbelCore/PanelRow.h"
#include "OrbelCore/PanelSection.h"
#include "OrbelCore/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orbel::ambrix {

namespace {
constexpr int kRecentInBlock = 3;
constexpr int kChipRowSpacing = 6;
} // namespace

ClipboardPanelView::ClipboardPanelView(const ToolInfo& info, HistoryStore& store, AppSettings& settings,
                                       MenuPanelState& panelState, PanelDismiss dismiss,
                                       std::function<void()> showHistory, Choose choose, QWidget* parent)
    : QWidget(parent), m_info(info), m_store(store), m_settings(settings), m_panelState(panelState),
      m_dismiss(std::move(dismiss)), m_showHistory(std::move(showHistory)), m_choose(std::move(choose)) {
    auto* accessory = new PanelLinkButton("Histórico  " + m_settings.hotKey().displayString(),
                                          QString("rectangle.stack"), [this] { m_dismiss(m_showHistory); });
    m_content = new QWidget;
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(1);
    m_section = new PanelSection(info.name, info.symbol, info.tint, accessory, m_content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_section);
    rebuild();
    connect(&m_store, &HistoryStore::itemsChanged, this, &ClipboardPanelView::rebuild);
    // The pause flag is the only setting that rebuild reads, so other keys need no redraw.
    connect(&m_settings, &AppSettings::changed, this, [this](const QString& key) {
        if (key == "isPaused")
            rebuild();
    });
}

void ClipboardPanelView::rebuild() {
    // A chip's click can lead here while its handler is still running, so the old widgets must not
    // be deleted on the spot.
    clearLayoutLater(*m_contentLayout);
    const QList<ClipItem>& items = m_store.items();
    for (int i = 0; i < std::min<int>(kRecentInBlock, items.size()); ++i) {
        // The row keeps its own copy of the entry, so a click does not depend on the store's list
        // staying as it is.
        const ClipItem item = items[i];
        auto* row = new PanelRow(
            [this, item] {
                // The application in front when the drop-down panel opened, read at the click.
                const auto app = m_panelState.previousApp();
                // The action carries copies of all it needs instead of this, so it can run even if
                // dismissing the panel ends the view.
                m_dismiss([choose = m_choose, item, app] { choose(item, app); });
            },
            new ClipLine(item, m_store.payloadDirectory()));
        m_contentLayout->addWidget(row);
    }
    if (items.isEmpty()) {
        m_contentLayout->addWidget(
            new KitLabel(m_settings.isPaused() ? "Captura pausada." : "Nada copiado ainda.",
                         theme::systemFont(12), KitLabel::Style::secondary));
    }

    auto* chips = new QWidget;
    auto* chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(kChipRowSpacing);
    const bool paused = m_settings.isPaused();
    // The chip names the present state, unlike the menu item, which names the action; a click
    // flips the flag.
    chipRow->addWidget(new PanelChip(paused ? "Pausada" : "Guardando",
                                     QString(paused ? "pause.fill" : "record.circle"), !paused, m_info.tint,
                                     [this] { m_settings.setPaused(!m_settings.isPaused()); }));
    chipRow->addStretch();
    // With nothing but pinned entries the chip is left out altogether, since clearing would remove
    // nothing.
    if (std::any_of(items.begin(), items.end(), [](const ClipItem& item) { return !item.pinned; })) {
        chipRow->addWidget(new PanelChip("Limpar", QString("trash"), false, SystemColor::blue,
                                         [this] { m_store.clear(true); }));
    }
    m_contentLayout->addWidget(chips);
}

} // namespace orbel::ambrix
