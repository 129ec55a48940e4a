#include "DiskPanelView.h"

#include "ByteFormat.h"
#include "HalvexColors.h"
#include "OrbelCore/ClearLayout.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/PanelLinkButton.h"
#include "OrbelCore/PanelSection.h"
#include "OrbelCore/PlainButton.h"
#include "OrbelCore/SymbolIcons.h"
#include "OrbelCore/Theme.h"
#include "Preferences.h"
#include "StatsRow.h"
#include "UsageBar.h"
#include "VolumeMonitor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace orbel::halvex {

namespace {

// A small capsule with the eject symbol.
class EjectButton : public PlainButton {
public:
    explicit EjectButton(std::function<void()> action) : PlainButton(std::move(action)) {
        setFixedSize(20, 18);
        connect(this, &PlainButton::hoveringChanged, this, [this] { update(); });
    }

protected:
    QPainterPath hitShape() const override { return theme::capsule(rect()); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::primary(isHovering() ? 0.12 : 0.06));
        painter.drawPath(theme::capsule(rect()));
        theme::paintSymbol(painter, "eject.fill", QRectF(rect()).center(), 10,
                           isHovering() ? theme::primary() : theme::secondary());
    }
};

} // namespace

DiskPanelView::DiskPanelView(const ToolInfo& info, VolumeMonitor& monitor, Preferences& prefs,
                             SystemStats& stats, Actions actions, QWidget* parent)
    : QWidget(parent), m_info(info), m_monitor(monitor), m_prefs(prefs), m_stats(stats),
      m_actions(std::move(actions)), m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(&m_monitor, &VolumeMonitor::volumesChanged, this, &DiskPanelView::rebuild);
    connect(&m_prefs, &Preferences::changed, this, &DiskPanelView::rebuild);
    rebuild();
}

std::vector<VolumeInfo> DiskPanelView::ordered(const VolumeMonitor& monitor) {
    const auto primary = monitor.primaryVolume();
    if (!primary)
        return monitor.volumes();
    std::vector<VolumeInfo> volumes{*primary};
    for (const VolumeInfo& volume : monitor.volumes()) {
        if (volume.id != primary->id)
            volumes.push_back(volume);
    }
    return volumes;
}

QString DiskPanelView::rateText(const std::optional<double>& bytesPerSecond) {
    if (!bytesPerSecond)
        return "—";
    if (*bytesPerSecond < 1000)
        return "0 KB/s";
    if (*bytesPerSecond < 1'000'000)
        return QString("%1 KB/s").arg(qint64(*bytesPerSecond / 1000));
    return QString::asprintf("%.1f MB/s", *bytesPerSecond / 1'000'000).replace('.', ',');
}

QString DiskPanelView::cpuText(const std::optional<double>& fraction) {
    if (!fraction)
        return "—";
    return QString("%1%").arg(qint64(std::round(*fraction * 100)));
}

void DiskPanelView::rebuild() {
    clearLayoutLater(*m_layout);
    auto* details = new PanelLinkButton("Detalhes", QString("chart.bar"), [this] {
        m_actions.dismiss([show = m_actions.showDetails] {
            if (show)
                show();
        });
    });
    m_layout->addWidget(new PanelSection(m_info.name, m_info.symbol, m_info.tint, details, makeContent()));
}

QWidget* DiskPanelView::makeContent() {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const std::vector<VolumeInfo> volumes = ordered(m_monitor);
    if (volumes.empty())
        layout->addWidget(
            new KitLabel("Nenhum volume encontrado.", theme::systemFont(12), KitLabel::Style::secondary));
    for (std::size_t i = 0; i < volumes.size() && i < kShownVolumes; ++i)
        layout->addWidget(makeVolume(volumes[i]));
    if (m_prefs.showSystemStats())
        layout->addWidget(new StatsRow(m_stats, theme::color(m_info.tint)));
    return content;
}

QWidget* DiskPanelView::makeVolume(const VolumeInfo& volume) {
    auto* entry = new QWidget;
    entry->setObjectName(volume.id);
    auto* stack = new QVBoxLayout(entry);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    auto* symbol = new QLabel;
    symbol->setPixmap(SymbolIcons::pixmap(volume.driveSymbol(), 11, theme::secondary(), devicePixelRatioF()));
    line->addWidget(symbol);
    auto* name = new KitLabel(volume.name, theme::systemFont(12), KitLabel::Style::primary);
    name->setLineLimit(1, false);
    line->addWidget(name);
    line->addStretch();
    line->addSpacing(6);
    line->addWidget(
        new KitLabel(QString("%1 livres de %2")
                         .arg(ByteFormat::compact(volume.available), ByteFormat::compact(volume.total)),
                     theme::systemFont(11), KitLabel::Style::secondary));
    if (volume.isExternal()) {
        auto* eject = new EjectButton([this, volume] {
            m_actions.dismiss([eject = m_actions.eject, volume] {
                if (eject)
                    eject(volume);
            });
        });
        eject->setToolTip("Ejetar " + volume.name);
        line->addWidget(eject);
    }
    stack->addLayout(line);
    stack->addWidget(new UsageBar(volume.usedFraction(),
                                  healthColor(m_monitor.health(volume), theme::color(m_info.tint))));
    return entry;
}

} // namespace orbel::halvex
