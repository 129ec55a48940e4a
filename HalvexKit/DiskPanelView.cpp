/*
 * Builds and refreshes the panel block that lists volumes and, if the preference asks for it,
 * system meters. The constructor lays out the frame; it and both signals then lead into one
 * update, which treats the volume lines and the meters separately. An entry pairs a copy of the
 * volume last shown with pointers to its label and bar, so a refresh either writes into those
 * widgets or discards lines and entries together and rebuilds. The buttons pass their action to
 * the dismiss callback instead of acting directly.
 */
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

#include <algorithm>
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
      m_actions(std::move(actions)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    m_content = new QVBoxLayout(content);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(8);
    m_volumeList = new QVBoxLayout;
    m_volumeList->setContentsMargins(0, 0, 0, 0);
    m_volumeList->setSpacing(8);
    // The volume lines get a layout of their own, so rebuilding them leaves the statistics row,
    // which updateStats() appends below, untouched.
    m_content->addLayout(m_volumeList);
    auto* details = new PanelLinkButton("Detalhes", QString("chart.bar"), [this] {
        // The callback is copied into the closure, so running it needs nothing from this view once
        // the panel is dismissed. It may be empty, hence the test.
        m_actions.dismiss([show = m_actions.showDetails] {
            if (show)
                show();
        });
    });
    layout->addWidget(new PanelSection(m_info.name, m_info.symbol, m_info.tint, details, content));
    connect(&m_monitor, &VolumeMonitor::volumesChanged, this, &DiskPanelView::update);
    connect(&m_prefs, &Preferences::changed, this, &DiskPanelView::update);
    update();
}

// Puts the primary volume first and skips its second appearance by id: A, B, C with B primary
// gives B, A, C. Without a primary the monitor's order stands.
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
    // The quotient is truncated, so 1999 reads "1 KB/s" and 999 999 reads "999 KB/s", never a
    // rounded-up 1000.
    if (*bytesPerSecond < 1'000'000)
        return QString("%1 KB/s").arg(qint64(*bytesPerSecond / 1000));
    // asprintf writes a point whatever the locale, so the comma is put in afterwards: 1 540 000
    // gives "1,5 MB/s".
    return QString::asprintf("%.1f MB/s", *bytesPerSecond / 1'000'000).replace('.', ',');
}

QString DiskPanelView::cpuText(const std::optional<double>& fraction) {
    if (!fraction)
        return "—";
    return QString("%1%").arg(qint64(std::round(*fraction * 100)));
}

void DiskPanelView::update() {
    updateVolumes();
    updateStats();
}

void DiskPanelView::updateVolumes() {
    std::vector<VolumeInfo> volumes = ordered(m_monitor);
    // The list is cut before it is compared, so a change among the volumes past the limit does not
    // rebuild the lines.
    if (volumes.size() > kShownVolumes)
        volumes.resize(kShownVolumes);
    // Same volumes under the same names and kinds: only the figures and bars move.
    const bool sameLines = !volumes.empty() && volumes.size() == m_entries.size() &&
                           std::equal(volumes.begin(), volumes.end(), m_entries.begin(),
                                      [](const VolumeInfo& v, const Entry& e) {
                                          return v.id == e.volume.id && v.name == e.volume.name &&
                                                 v.isExternal() == e.volume.isExternal();
                                      });
    if (sameLines) {
        for (std::size_t i = 0; i < volumes.size(); ++i) {
            // fillVolume() reads the entry's copy, so the new figures must be stored first.
            m_entries[i].volume = volumes[i];
            fillVolume(m_entries[i]);
        }
        return;
    }
    // An empty list never counts as the same lines, so this flag keeps the placeholder from being
    // rebuilt on each refresh. It starts false, which lets the first empty result create the
    // placeholder.
    if (volumes.empty() && m_listsNothing)
        return;
    clearLayoutLater(*m_volumeList);
    // The entries point to widgets of the lines just cleared, so they must go too.
    m_entries.clear();
    m_listsNothing = volumes.empty();
    if (volumes.empty())
        m_volumeList->addWidget(
            new KitLabel("Nenhum volume encontrado.", theme::systemFont(12), KitLabel::Style::secondary));
    m_entries.reserve(volumes.size());
    for (const VolumeInfo& volume : volumes) {
        m_entries.push_back(Entry{volume, nullptr, nullptr});
        m_volumeList->addWidget(makeVolume(volume, m_entries.back()));
    }
}

void DiskPanelView::updateStats() {
    const bool wanted = m_prefs.showSystemStats();
    // The row pointer doubles as the record of whether the row exists.
    if (wanted == (m_statsRow != nullptr))
        return;
    if (wanted) {
        m_statsRow = new StatsRow(m_stats, theme::color(m_info.tint));
        m_content->addWidget(m_statsRow);
        return;
    }
    // Hidden now so that sampling stops at once; deleted once control is back in the event loop.
    m_statsRow->hide();
    m_statsRow->deleteLater();
    m_statsRow = nullptr;
}

void DiskPanelView::fillVolume(const Entry& entry) const {
    const VolumeInfo& volume = entry.volume;
    entry.space->setText(QString("%1 livres de %2")
                             .arg(ByteFormat::compact(volume.available), ByteFormat::compact(volume.total)));
    entry.bar->set(volume.usedFraction(), healthColor(m_monitor.health(volume), theme::color(m_info.tint)));
}

// Builds one line and stores its label and bar in `entry`, a reference used only until the call
// returns. fillVolume() runs after both are set because it writes through them.
QWidget* DiskPanelView::makeVolume(const VolumeInfo& volume, Entry& entry) {
    auto* widget = new QWidget;
    widget->setObjectName(volume.id);
    auto* stack = new QVBoxLayout(widget);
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
    entry.space = new KitLabel(QString(), theme::systemFont(11), KitLabel::Style::secondary);
    line->addWidget(entry.space);
    if (volume.isExternal()) {
        // The button keeps the volume as it was when the line was built. Its sizes may grow old,
        // but a changed id or name rebuilds the line, so it still refers to the listed disk.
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
    entry.bar = new UsageBar(0, theme::color(m_info.tint));
    stack->addWidget(entry.bar);
    fillVolume(entry);
    return widget;
}

} // namespace orbel::halvex
