/*
 * Builds the content of the disk popover: a header with a refresh button, one clickable row for
 * each volume, and a footer with the alert settings and the time of the last update. User actions
 * only call the monitor or the preferences; the view changes when their signals come back. New
 * volumes or preferences rebuild the rows, while a new update time touches only the footer. The
 * monitor and the preferences are held by reference and must outlive the view.
 */
#include "MenuPanelView.h"

#include "ByteFormat.h"
#include "HalvexColors.h"
#include "OrbelCore/ClearLayout.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/PanelRow.h"
#include "OrbelCore/SymbolIcons.h"
#include "OrbelCore/Theme.h"
#include "Preferences.h"
#include "ThresholdStepper.h"
#include "UsageBar.h"
#include "VolumeMonitor.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbel::halvex {

namespace {

constexpr int kPopoverPadding = 16;

QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // A plain line is drawn in the foreground colour, which the style sheet sets here. HexArgb
    // keeps the alpha that the default colour name would drop.
    line->setStyleSheet(QString("color: %1").arg(theme::primary(0.12).name(QColor::HexArgb)));
    return line;
}

// The pixmap is rendered once for the given ratio, so the caller passes that of the view the label
// will stand in.
QLabel* symbolLabel(const QString& symbol, int size, const QColor& color, qreal ratio) {
    auto* label = new QLabel;
    label->setPixmap(SymbolIcons::pixmap(symbol, size, color, ratio));
    return label;
}

} // namespace

MenuPanelView::MenuPanelView(VolumeMonitor& monitor, Preferences& prefs, std::function<void()> onOpenSettings,
                             QWidget* parent)
    : QWidget(parent), m_monitor(monitor), m_prefs(prefs), m_rows(new QVBoxLayout),
      m_refresh(new QToolButton), m_alerts(new QCheckBox("Avisar quando o disco estiver enchendo")),
      m_updated(
          new KitLabel(QString(), theme::textFont(theme::TextStyle::caption), KitLabel::Style::tertiary)) {
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(kPopoverPadding, 12, kPopoverPadding, 12);
    header->addWidget(new KitLabel("Espaço em Disco", theme::textFont(theme::TextStyle::headline),
                                   KitLabel::Style::primary));
    header->addStretch();
    m_refresh->setAutoRaise(true);
    m_refresh->setIcon(SymbolIcons::icon("arrow.clockwise"));
    m_refresh->setToolTip("Atualizar agora");
    // Nothing is redrawn here: the rows and the time follow from the monitor's signals connected
    // below.
    connect(m_refresh, &QToolButton::clicked, this, [this] { m_monitor.refresh(); });
    header->addWidget(m_refresh);
    column->addLayout(header);
    column->addWidget(divider());

    m_rows->setContentsMargins(kPopoverPadding, kPopoverPadding, kPopoverPadding, kPopoverPadding);
    m_rows->setSpacing(14);
    column->addLayout(m_rows);
    column->addWidget(divider());

    auto* footer = new QVBoxLayout;
    footer->setContentsMargins(kPopoverPadding, kPopoverPadding, kPopoverPadding, kPopoverPadding);
    footer->setSpacing(10);
    // Connected before the box gets its stored state, which is why refreshFooter has to silence
    // the box while setting it.
    connect(m_alerts, &QCheckBox::toggled, this, [this](bool on) { m_prefs.setNotificationsEnabled(on); });
    footer->addWidget(m_alerts);
    footer->addWidget(new ThresholdStepper(
        m_prefs, [](double threshold) { return "Alertar abaixo de " + thresholdText(threshold); },
        theme::textFont(theme::TextStyle::caption)));
    auto* updatedRow = new QHBoxLayout;
    updatedRow->addWidget(m_updated);
    updatedRow->addStretch();
    auto* settings = new QToolButton;
    settings->setAutoRaise(true);
    settings->setText("Ajustes…");
    // The callback is moved into the closure, so the parameter is empty from here on. The check
    // allows a view made without one.
    connect(settings, &QToolButton::clicked, this, [onOpenSettings = std::move(onOpenSettings)] {
        if (onOpenSettings)
            onOpenSettings();
    });
    updatedRow->addWidget(settings);
    footer->addLayout(updatedRow);
    column->addLayout(footer);

    connect(&m_monitor, &VolumeMonitor::volumesChanged, this, &MenuPanelView::rebuildRows);
    connect(&m_monitor, &VolumeMonitor::lastUpdateChanged, this, &MenuPanelView::refreshFooter);
    // Preferences reach the rows too: the selected path moves the pin mark and the threshold
    // changes the colours of the bars.
    connect(&m_prefs, &Preferences::changed, this, [this] {
        rebuildRows();
        refreshFooter();
    });
    // Fills the rows and footer once, since no signal has arrived yet.
    rebuildRows();
    refreshFooter();
}

// Reads the rows from the layout instead of keeping a second list, skipping items that are not
// widgets and widgets that are hidden.
QList<QWidget*> MenuPanelView::rows() const {
    QList<QWidget*> rows;
    for (int i = 0; i < m_rows->count(); ++i) {
        // isVisibleTo tells whether the row would show along with this view, so the answer also
        // holds before the popover is on the screen.
        if (QWidget* row = m_rows->itemAt(i)->widget(); row && row->isVisibleTo(this))
            rows << row;
    }
    return rows;
}

void MenuPanelView::refreshFooter() {
    // Without the blocker, setChecked would emit toggled and write the value just read back into
    // the preferences.
    const QSignalBlocker quiet(m_alerts);
    m_alerts->setChecked(m_prefs.notificationsEnabled());
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // The time is converted to local time and formatted in the Brazilian locale, whatever the
    // system's language, to match the Portuguese text.
    m_updated->setText("Atualizado " +
                       brazil.toString(m_monitor.lastUpdate().toLocalTime().time(), "HH:mm:ss"));
}

void MenuPanelView::rebuildRows() {
    // A click on a row sets a preference, whose signal leads back here while that row's handler is
    // still running. The old rows must therefore not be destroyed on the spot.
    clearLayoutLater(*m_rows);
    if (m_monitor.volumes().empty()) {
        m_rows->addWidget(new KitLabel("Nenhum volume encontrado.", theme::textFont(theme::TextStyle::body),
                                       KitLabel::Style::secondary));
        return;
    }
    for (const VolumeInfo& volume : m_monitor.volumes())
        m_rows->addWidget(makeRow(volume));
    // The width is fixed, so this fits the height to the new number of rows.
    adjustSize();
}

QWidget* MenuPanelView::makeRow(const VolumeInfo& volume) {
    const auto primary = m_monitor.primaryVolume();
    // Compares with the volume the monitor names as primary, the same one HalvexTool puts in the
    // icon, and not with the stored path. The mark is therefore right even when no path is stored.
    const bool pinned = primary && primary->id == volume.id;
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    const qreal ratio = devicePixelRatioF();
    line->addWidget(symbolLabel(volume.driveSymbol(), 13, theme::secondary(), ratio));
    line->addWidget(
        new KitLabel(volume.name, theme::systemFont(12, QFont::Medium), KitLabel::Style::primary));
    if (pinned) {
        QLabel* mark = symbolLabel("menubar.arrow.up.rectangle", 11, theme::color(SystemColor::blue), ratio);
        mark->setToolTip("Exibido na área de notificação");
        line->addWidget(mark);
    }
    line->addStretch();
    line->addWidget(new KitLabel(ByteFormat::percent(volume.usedFraction()) + " usado",
                                 theme::textFont(theme::TextStyle::caption), KitLabel::Style::secondary));
    stack->addLayout(line);
    // The bar and the percentage above it both take the used share, unlike the text on the
    // settings page, which gives the free share.
    stack->addWidget(new UsageBar(volume.usedFraction(), popoverHealthColor(m_monitor.health(volume))));
    stack->addWidget(
        new KitLabel(QString("%1 livres de %2")
                         .arg(ByteFormat::detailed(volume.available), ByteFormat::detailed(volume.total)),
                     theme::textFont(theme::TextStyle::caption), KitLabel::Style::secondary));
    // The id is copied into the closure because the volume is a reference into the monitor's list,
    // which may change before the click. The same id is what the preferences store as the selected
    // path.
    auto* row = new PanelRow([this, id = volume.id] { m_prefs.setSelectedVolumePath(id); }, content);
    row->setToolTip(pinned ? "Já exibido no ícone" : "Clique para exibir este volume no ícone");
    return row;
}

} // namespace orbel::halvex
