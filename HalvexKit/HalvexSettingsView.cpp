/*
 * Builds the disk tool's settings page from four sections and keeps it in step with the volume
 * monitor and the preferences. The switches and the picker read and write the preferences through
 * bindings, and a changed preference comes back through refreshPreferences. A change in the
 * volumes rebuilds both the volume rows and the picker, since both list volumes. The page holds
 * the monitor and the preferences by reference, so both must outlive it.
 */
#include "HalvexSettingsView.h"

#include "ByteFormat.h"
#include "HalvexColors.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/SettingsForm.h"
#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/SettingsPickerRow.h"
#include "OrbelCore/SettingsSwitchRow.h"
#include "OrbelCore/Theme.h"
#include "Preferences.h"
#include "ThresholdStepper.h"
#include "UsageBar.h"
#include "VolumeMonitor.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace orbel::halvex {

namespace {

constexpr SystemColor kPageTint = SystemColor::teal;

// The non-boot volumes, the picker's choices after "Disco de inicialização".
std::vector<QString> pickableIds(const VolumeMonitor& monitor) {
    // The order is that of the monitor's list and must stay the same as that of the option names
    // in rebuildPicker, because the picker knows a volume only by its index. With the boot volume,
    // A and B mounted, this gives {A, B}, and choice 2 means ids[1], which is B.
    std::vector<QString> ids;
    for (const VolumeInfo& volume : monitor.volumes()) {
        if (!volume.isBootVolume)
            ids.push_back(volume.id);
    }
    return ids;
}

} // namespace

QString HalvexSettingsView::criticalDetail(double threshold) {
    // The cast to an integer keeps decimals out of the text.
    return QString("Vermelho abaixo de %1% livre.").arg(qint64(VolumeMonitor::criticalLevel(threshold)));
}

HalvexSettingsView::HalvexSettingsView(VolumeMonitor& monitor, Preferences& prefs, QWidget* parent)
    : QWidget(parent), m_monitor(monitor), m_prefs(prefs), m_volumes(new SettingsSection("Volumes")),
      m_menuBar(new SettingsSection("Área de notificação")) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    auto* panel = new SettingsSection("Painel");
    m_stats = new SettingsSwitchRow(
        new SettingsLabel("CPU, memória e rede no painel",
                          QString("Lidos a cada segundo só enquanto o painel está aberto."),
                          QString("gauge.with.dots.needle.33percent"), kPageTint),
        Binding<bool>{[this] { return m_prefs.showSystemStats(); },
                      [this](const bool& on) { m_prefs.setShowSystemStats(on); }});
    panel->addRow(m_stats);
    panel->addRow(
        new SettingsLabel("Ejetar",
                          QString("No painel, ⏏ ao lado de cada disco externo. Se algum app estiver "
                                  "usando o disco, o Orbel diz qual e oferece fechá-lo."),
                          QString("eject.fill"), kPageTint));

    auto* alerts = new SettingsSection("Alertas");
    alerts->setFooter("O número no ícone é o espaço livre que os apps podem usar, o mesmo que o gerenciador "
                      "de arquivos mostra. Os volumes são relidos a cada 10 segundos.");
    m_alerts =
        new SettingsSwitchRow(new SettingsLabel("Avisar quando o disco estiver enchendo", std::nullopt,
                                                QString("bell.badge.fill"), kPageTint),
                              Binding<bool>{[this] { return m_prefs.notificationsEnabled(); },
                                            [this](const bool& on) { m_prefs.setNotificationsEnabled(on); }});
    alerts->addRow(m_alerts);
    // Kept as a member because its detail quotes the critical level, which moves with the
    // threshold and has to be written again in refreshPreferences.
    m_thresholdLabel = new SettingsLabel("Laranja abaixo de", criticalDetail(m_prefs.warningThreshold()),
                                         QString("exclamationmark.triangle.fill"), SystemColor::orange);
    alerts->addRow(
        labelledRow(m_thresholdLabel, new ThresholdStepper(m_prefs, thresholdText, theme::systemFont(13))));

    // The order of this list is the order of the sections on the page, whatever the order in which
    // they were built above.
    for (QWidget* section : {static_cast<QWidget*>(m_volumes), static_cast<QWidget*>(m_menuBar),
                             static_cast<QWidget*>(panel), static_cast<QWidget*>(alerts)})
        layout->addWidget(section);

    connect(&m_monitor, &VolumeMonitor::volumesChanged, this, [this] {
        rebuildVolumes();
        rebuildPicker();
    });
    // With this page as the receiver, the connection ends when the page is destroyed.
    connect(&m_prefs, &Preferences::changed, this, &HalvexSettingsView::refreshPreferences);
    // The first fill is done by hand, since the signals report only later changes. It also creates
    // m_picker, which is null until then and which refreshPreferences uses without a check.
    rebuildVolumes();
    rebuildPicker();
}

// Drops the rows and builds them again from the monitor's current list, so no pointer to a row may
// be kept across a call.
void HalvexSettingsView::rebuildVolumes() {
    m_volumes->clearRows();
    for (const VolumeInfo& volume : m_monitor.volumes()) {
        auto* row = new QWidget;
        auto* stack = new QVBoxLayout(row);
        stack->setContentsMargins(0, 2, 0, 2);
        stack->setSpacing(6);
        auto* label = new SettingsLabel(
            volume.name,
            QString("%1 livres de %2")
                .arg(ByteFormat::compact(volume.available), ByteFormat::compact(volume.total)),
            volume.driveSymbol(), kPageTint);
        // The text gives the free share and the bar below it the used one: at a used fraction of
        // 0.75 the label formats 0.25 while the bar gets 0.75.
        auto* share = new KitLabel(ByteFormat::percent(1 - volume.usedFraction()) + " livre",
                                   theme::systemFont(13), KitLabel::Style::secondary);
        stack->addWidget(labelledRow(label, share));
        // An ok volume takes the page's own tint; in warning or critical health that colour is
        // overridden.
        stack->addWidget(new UsageBar(volume.usedFraction(),
                                      healthColor(m_monitor.health(volume), theme::color(kPageTint))));
        m_volumes->addRow(row);
    }
}

// Makes a new picker each time, because the options are fixed when the row is built. After a
// change in the volumes, volumePicker() returns another object than before.
void HalvexSettingsView::rebuildPicker() {
    m_menuBar->clearRows();
    QStringList options{"Disco de inicialização"};
    for (const VolumeInfo& volume : m_monitor.volumes()) {
        if (!volume.isBootVolume)
            options << volume.name;
    }
    m_picker = new SettingsPickerRow(
        new SettingsLabel("Volume mostrado", std::nullopt, QString("menubar.rectangle"), kPageTint), options,
        Binding<int>{[this] {
                         // Position 0 stands for no stored path, so the volumes start at 1: with
                         // ids {A, B} and B selected, the search ends at 1 and the picker shows 2.
                         const auto& selected = m_prefs.selectedVolumePath();
                         if (!selected)
                             return 0;
                         const std::vector<QString> ids = pickableIds(m_monitor);
                         const auto found = std::find(ids.begin(), ids.end(), *selected);
                         // A selection that is no choice (unmounted, or the boot volume itself) shows none.
                         return found == ids.end() ? -1 : int(found - ids.begin()) + 1;
                     },
                     [this](const int& index) {
                         // The ids are read again at the moment of the choice rather than
                         // captured, so the index is checked against the volumes mounted now. An
                         // index past their end, or a negative one, changes nothing.
                         const std::vector<QString> ids = pickableIds(m_monitor);
                         // The first choice clears the path instead of storing the boot volume's
                         // own, which the getter would not find among the ids and would show as
                         // -1.
                         if (index == 0)
                             m_prefs.setSelectedVolumePath(std::nullopt);
                         else if (index > 0 && std::size_t(index) <= ids.size())
                             m_prefs.setSelectedVolumePath(ids[std::size_t(index) - 1]);
                     }});
    m_menuBar->addRow(m_picker);
}

// Runs on every change of a preference. The volume rows are rebuilt because their colours depend
// on the warning threshold. The picker is only refreshed: its options do not depend on
// preferences, and a choice made in it leads here while its own setter is still running, so it
// must not be replaced.
void HalvexSettingsView::refreshPreferences() {
    m_stats->refresh();
    m_alerts->refresh();
    m_thresholdLabel->detailLabel()->setText(criticalDetail(m_prefs.warningThreshold()));
    rebuildVolumes();
    m_picker->refresh();
}

} // namespace orbel::halvex
