/*
 * Builds the block's section once, then refills its content layout with new widgets at each
 * rebuild. The constructor makes the layout, fills it and only then connects the signals of the
 * store and the settings, so a change in either replaces the warning, the tiles and the strip
 * together. The tiles, the thumbnails and the open-image link hand their work to the dismiss
 * callback, while the chips call their callbacks directly.
 */
#include "VistrelPanelView.h"

#include "VaralThumb.h"

#include "OrbelCore/ClearLayout.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/PanelChip.h"
#include "OrbelCore/PanelLinkButton.h"
#include "OrbelCore/PanelRow.h"
#include "OrbelCore/PanelSection.h"
#include "OrbelCore/PanelTile.h"
#include "OrbelCore/PanelTileGrid.h"
#include "OrbelCore/SymbolIcons.h"
#include "OrbelCore/SystemPermission.h"
#include "OrbelCore/Theme.h"
#include "Platform/Permissions.h"
#include "Platform/Services.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "VistrelKit/Shelves/VaralStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orbel::vistrel {

namespace {

constexpr int kRowSpacing = 6;
constexpr int kStripMinimumHeight = 34;
constexpr int kStripSpacerWidth = 4;

// Each tile shows its action's own symbol under a short title.
struct Tile {
    CaptureAction action;
    const char* title;
};
// The order here is the order in which the tiles are added. The titles are plain bytes, decoded as
// UTF-8 when a tile is made.
constexpr Tile kTiles[] = {
    {CaptureAction::area, "Área"},   {CaptureAction::window, "Janela"}, {CaptureAction::element, "Elemento"},
    {CaptureAction::screen, "Tela"}, {CaptureAction::text, "Texto"},    {CaptureAction::record, "Gravar"},
};

// Hands the layout back through the reference for the caller to fill. The widget owns the layout
// but has no parent itself until the caller places it.
QWidget* row(QBoxLayout*& layout) {
    auto* widget = new QWidget;
    layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kRowSpacing);
    return widget;
}

// A label led by its symbol, the symbol in the text's colour.
QWidget* symbolLabel(const QString& text, const QString& symbol, int fontSize, KitLabel::Style style,
                     const std::optional<QColor>& color) {
    auto* widget = new QWidget;
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* mark = new QLabel;
    // Without a colour the symbol is drawn in the secondary colour and the label is left to its
    // style.
    const QColor markColor = color.value_or(theme::secondary());
    mark->setPixmap(SymbolIcons::pixmap(symbol, fontSize, markColor, widget->devicePixelRatioF()));
    auto* label = new KitLabel(text, theme::systemFont(fontSize), style);
    if (color)
        label->setTint(Tint(*color));
    layout->addWidget(mark);
    layout->addWidget(label, 1);
    return widget;
}

} // namespace

// The info is copied, while the settings and the store are held by reference and must outlive the
// view. isRecording is a snapshot: a recording that starts or ends later does not change this
// view's record tile.
VistrelPanelView::VistrelPanelView(const ToolInfo& info, AppSettings& settings, VaralStore& store,
                                   Callbacks callbacks, bool isRecording, QWidget* parent)
    : QWidget(parent), m_info(info), m_settings(settings), m_store(store), m_callbacks(std::move(callbacks)),
      m_isRecording(isRecording) {
    auto* accessory = new PanelLinkButton(QStringLiteral("Abrir imagem…"), QStringLiteral("photo"),
                                          [this] { m_callbacks.dismiss(m_callbacks.openImage); });
    auto* content = new QWidget;
    m_contentLayout = new QVBoxLayout(content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(kRowSpacing);
    m_section = new PanelSection(info.name, info.symbol, info.tint, accessory, content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_section);
    // Needs m_contentLayout, so it comes after the layout is made; later calls come from the two
    // signals below.
    rebuild();
    connect(&m_store, &VaralStore::itemsChanged, this, &VistrelPanelView::rebuild);
    connect(&m_settings, &AppSettings::changed, this, &VistrelPanelView::rebuild);
}

void VistrelPanelView::rebuild() {
    // A chip's click can change the settings and so lead back here while that chip is still
    // handling the click, so its widget must outlive this call.
    clearLayoutLater(*m_contentLayout);
    if (!platform::service<platform::Permissions>().screenCaptureAllowed()) {
        QWidget* warning = symbolLabel(QStringLiteral("Permitir a Gravação de Tela para capturar"),
                                       QStringLiteral("exclamationmark.triangle.fill"), 12,
                                       KitLabel::Style::primary, theme::color(SystemColor::orange));
        m_contentLayout->addWidget(
            new PanelRow([] { SystemPermission(SystemPermission::screenRecording).request(); }, warning));
    }
    m_contentLayout->addWidget(makeTiles());
    m_contentLayout->addWidget(makeVaralStrip());
}

QWidget* VistrelPanelView::makeTiles() {
    // As many to a row as show their shortcuts whole.
    auto* tiles = new QWidget;
    auto* layout = new PanelTileGrid(kRowSpacing, tiles);
    const auto& shortcuts = m_settings.values().shortcuts;
    for (const Tile& tile : kTiles) {
        // While recording, the record tile turns into a red stop button but still sends the same
        // record action.
        const bool stop = tile.action == CaptureAction::record && m_isRecording;
        const auto shortcut = shortcuts.find(tile.action);
        const QString caption =
            shortcut == shortcuts.end() ? QStringLiteral(" ") : shortcut->second.displayString();
        const CaptureAction action = tile.action;
        layout->addTile(new PanelTile(stop ? QStringLiteral("Parar") : QString::fromUtf8(tile.title),
                                      stop ? QStringLiteral("stop.fill") : symbol(tile.action), caption, stop,
                                      stop ? Tint(SystemColor::red) : m_info.tint, [this, action] {
                                          // The perform function is copied into the inner
                                          // function, which then needs nothing from this view if
                                          // dismiss runs it after the panel has gone.
                                          m_callbacks.dismiss(
                                              [perform = m_callbacks.perform, action] { perform(action); });
                                      }));
    }
    return tiles;
}

QWidget* VistrelPanelView::makeVaralStrip() {
    QBoxLayout* layout = nullptr;
    QWidget* strip = row(layout);
    strip->setMinimumHeight(kStripMinimumHeight);
    const VaralStore::Items& items = m_store.items();
    // With 8 captures, the first 5 get thumbnails and the label below reads +3.
    const qsizetype shown = std::min<qsizetype>(items.size(), kShownCaptures);
    for (qsizetype i = 0; i < shown; ++i) {
        // A copy of the shared pointer: it keeps the capture alive for the click even if the store
        // drops it meanwhile.
        const std::shared_ptr<CaptureItem> item = items[i];
        layout->addWidget(new VaralThumb(item, [this, item] {
            m_callbacks.dismiss([openEditor = m_callbacks.openEditor, item] { openEditor(item); });
        }));
    }
    if (items.size() > shown) {
        layout->addWidget(new KitLabel(QStringLiteral("+%1").arg(items.size() - shown),
                                       theme::systemFont(11, QFont::Medium), KitLabel::Style::secondary));
    }
    if (shown == 0) {
        layout->addWidget(symbolLabel(QStringLiteral("Varal vazio"), symbol(CaptureAction::toggleVaral), 11,
                                      KitLabel::Style::secondary, std::nullopt));
    }
    layout->addSpacing(kStripSpacerWidth);
    // The stretch takes the spare width, which puts the chips at the strip's far end.
    layout->addStretch();
    const AppSettings& settings = m_settings;
    if (settings.values().varalEnabled) {
        const bool hidden = settings.values().varalHidden;
        layout->addWidget(new PanelChip(hidden ? QStringLiteral("Mostrar") : QStringLiteral("Ocultar"),
                                        hidden ? QStringLiteral("eye") : QStringLiteral("eye.slash"), false,
                                        SystemColor::blue,
                                        [this] { m_callbacks.perform(CaptureAction::toggleVaral); }));
    }
    // shown is 0 only for an empty store, so the chip appears exactly when there is something to
    // clear.
    if (shown > 0) {
        layout->addWidget(new PanelChip(QStringLiteral("Limpar"), QStringLiteral("trash"), false,
                                        SystemColor::blue, [this] { m_callbacks.clearVaral(); }));
    }
    return strip;
}

} // namespace orbel::vistrel
