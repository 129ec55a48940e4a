/*
 * Shows CPU load, memory in use and network rates as three equal cards and keeps them current.
 * Each change SystemStats reports leads to refresh(), which re-reads the figures and hands texts,
 * fractions and colours to the labels and bars. Showing and hiding the row passes through
 * setViewing(), which turns it into one startViewing() or stopViewing() on the shared sampler. The
 * sampler is held by reference, so it has to outlive the row.
 */
#include "StatsRow.h"

#include "ByteFormat.h"
#include "DiskPanelView.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/Theme.h"
#include "SystemStats.h"
#include "UsageBar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace orbel::halvex {

namespace {

// One meter: a caption, the figure and a footer, on a faint rounded card.
class Meter : public QWidget {
public:
    // Adding value and footer to the layout makes this card their parent, so they are deleted with
    // it. The row keeps plain pointers to them for its updates.
    Meter(const QString& title, KitLabel* value, QWidget* footer) {
        auto* stack = new QVBoxLayout(this);
        stack->setContentsMargins(9, 7, 9, 7);
        stack->setSpacing(4);
        stack->addWidget(
            new KitLabel(title, theme::systemFont(10, QFont::Medium), KitLabel::Style::secondary));
        stack->addWidget(value);
        stack->addWidget(footer);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::primary(0.05));
        painter.drawPath(theme::roundedRect(rect(), 8));
    }
};

QFont figureFont() {
    return theme::systemFont(12, QFont::DemiBold);
}

} // namespace

StatsRow::StatsRow(SystemStats& stats, const QColor& tint, QWidget* parent)
    : QWidget(parent), m_stats(stats), m_tint(tint),
      m_cpuValue(new KitLabel(QString(), figureFont(), KitLabel::Style::primary)),
      m_cpuBar(new UsageBar(0, tint)),
      m_memoryValue(new KitLabel(QString(), figureFont(), KitLabel::Style::primary)),
      m_memoryBar(new UsageBar(0, tint)), m_memoryMeter(nullptr),
      m_downloadValue(new KitLabel(QString(), figureFont(), KitLabel::Style::primary)),
      m_uploadValue(
          new KitLabel(QString(), theme::systemFont(11, QFont::Medium), KitLabel::Style::secondary)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The network card has this label where the others have a bar. Its height is at least the
    // bar's, and stays fixed when the rate text changes.
    m_uploadValue->setFixedHeight(std::max(UsageBar::kHeight, m_uploadValue->sizeHint().height()));
    m_memoryMeter = new Meter("Memória", m_memoryValue, m_memoryBar);
    row->addWidget(new Meter("CPU", m_cpuValue, m_cpuBar), 1);
    row->addWidget(m_memoryMeter, 1);
    row->addWidget(new Meter("Rede", m_downloadValue, m_uploadValue), 1);
    connect(&m_stats, &SystemStats::changed, this, &StatsRow::refresh);
    refresh();
}

StatsRow::~StatsRow() {
    // A row destroyed while viewing must still give back its place in the sampler's count; after a
    // hide event this call does nothing.
    setViewing(false);
}

void StatsRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setViewing(true);
}

void StatsRow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    setViewing(false);
}

void StatsRow::setViewing(bool viewing) {
    // The sampler counts calls, not rows, so a repeated show or hide must not reach it twice.
    if (viewing == m_viewing)
        return;
    m_viewing = viewing;
    if (viewing)
        m_stats.startViewing();
    else
        m_stats.stopViewing();
}

void StatsRow::refresh() {
    const QColor orange = theme::color(SystemColor::orange);
    const auto& cpu = m_stats.cpu();
    m_cpuValue->setText(DiskPanelView::cpuText(cpu));
    // Without a CPU figure the bar falls back to 0 in the tint. The limit itself is not high use:
    // 0.85 keeps the tint, 0.86 turns orange.
    m_cpuBar->set(cpu.value_or(0), cpu && *cpu > kHighUse ? orange : m_tint);

    const quint64 total = m_stats.memoryTotal();
    // A total of 0 gives 0 instead of a division by zero, and a used figure above the total is
    // held at a full bar.
    const double memory = total > 0 ? std::min(1.0, double(m_stats.memoryUsed()) / double(total)) : 0;
    m_memoryValue->setText(ByteFormat::compact(qint64(m_stats.memoryUsed())));
    m_memoryBar->set(memory, memory > kHighUse ? orange : m_tint);
    m_memoryMeter->setToolTip(
        QString("%1 usados de %2")
            .arg(ByteFormat::compact(qint64(m_stats.memoryUsed())), ByteFormat::compact(qint64(total))));

    m_downloadValue->setText("↓ " + DiskPanelView::rateText(m_stats.download()));
    m_uploadValue->setText("↑ " + DiskPanelView::rateText(m_stats.upload()));
}

} // namespace orbel::halvex
