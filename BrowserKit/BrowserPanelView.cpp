/*
 * Draws the router's panel block from the model's present state and never patches it in place: a
 * change to what it shows makes rebuild() drop the whole section and build another. The warning
 * and the recent links hand their action to m_dismiss, while the chips write to the model directly
 * and leave it to the model's signals to bring the next rebuild. A new kind of content therefore
 * needs its change signal connected in the constructor, or it goes stale.
 */
#include "BrowserPanelView.h"

#include "BrowserTool.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/Orbel.h"
#include "OrbelCore/PanelChip.h"
#include "OrbelCore/PanelRow.h"
#include "OrbelCore/PanelSection.h"
#include "OrbelCore/PanelWarning.h"
#include "OrbelCore/SymbolIcons.h"
#include "OrbelCore/Theme.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"
#include "ProfileCache.h"
#include "TargetFace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace orbel::browser {

namespace {

// In logical pixels. The pixmaps made by hand are this times the screen's ratio: 27 device pixels
// at 1.5.
constexpr int kRecentIconSize = 18;

// "agora", "há 5 min", "há 2 h", "há 3 d": the narrow relative form, in the program's language.
QString relativeTime(const QDateTime& date, const QDateTime& now) {
    // A date ahead of the clock, as after the clock is set back, counts as zero seconds and reads
    // as "now".
    const qint64 seconds = std::max<qint64>(0, date.secsTo(now));
    if (seconds < 60)
        return Orbel::localized("now", "agora");
    // Integer division drops the remainder: 7199 seconds are 7199 / 3600 = 1, so "1 h ago" until
    // the second hour is full.
    const auto ago = [](qint64 count, const char* unit) {
        return Orbel::localized(QString("%1 %2 ago").arg(count).arg(unit),
                                QString("há %1 %2").arg(count).arg(unit));
    };
    if (seconds < 3600)
        return ago(seconds / 60, "min");
    if (seconds < 86400)
        return ago(seconds / 3600, "h");
    // Days are the largest unit, so an entry from last month reads "30 d".
    return ago(seconds / 86400, "d");
}

// A link without a target gets the globe: it was dismissed, did not open in its target, or its
// target has since been removed. Otherwise the profile's picture goes before the browser's icon.
QPixmap recentIcon(const std::optional<BrowserTarget>& target, ProfileCache& profiles, qreal ratio) {
    const int pixels = int(kRecentIconSize * ratio);
    if (!target)
        return SymbolIcons::pixmap("globe", kRecentIconSize, theme::secondary(), ratio);
    if (const auto picture = profiles.picture(*target)) {
        QPixmap rounded(pixels, pixels);
        // A new pixmap holds undefined pixels; without the fill they would show outside the
        // rounded corners.
        rounded.fill(Qt::transparent);
        QPainter painter(&rounded);
        painter.setRenderHint(QPainter::Antialiasing);
        paintRoundedPicture(painter, *picture, QRectF(0, 0, pixels, pixels), 4 * ratio);
        painter.end();
        // Set after drawing, so the painter's coordinates above are device pixels. At ratio 2 the
        // 36 pixels then show as 18.
        rounded.setDevicePixelRatio(ratio);
        return rounded;
    }
    return browserIcon(target->appPath, kRecentIconSize, ratio);
}

} // namespace

BrowserPanelView::BrowserPanelView(BrowserTool& tool, PanelDismiss dismiss, QWidget* parent)
    : QWidget(parent), m_tool(tool), m_dismiss(std::move(dismiss)), m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    BrowserModel& model = m_tool.model();
    // The list can be a plain loop because the signals share one signature. Rule changes are left
    // out, as no rule is shown here.
    for (auto signal :
         {&BrowserModel::isDefaultChanged, &BrowserModel::recentChanged, &BrowserModel::behaviorChanged,
          &BrowserModel::alwaysTargetIDChanged, &BrowserModel::targetsChanged})
        connect(&model, signal, this, &BrowserPanelView::rebuild);
    rebuild();
}

void BrowserPanelView::rebuild() {
    // There is no old section on the first call, which comes from the constructor.
    if (m_section) {
        // A chip of the old block may be running this very change: it goes later, out of view now.
        m_section->hide();
        // Leaving the parent also takes the section out of m_layout at once, so the new one takes
        // its place instead of stacking below it.
        m_section->setParent(nullptr);
        m_section->deleteLater();
    }
    const ToolInfo info = m_tool.info();
    QWidget* accessory = nullptr;
    if (m_tool.model().isDefault())
        accessory = new KitLabel("Navegador padrão", theme::systemFont(11), KitLabel::Style::secondary);
    m_section = new PanelSection(info.name, info.symbol, info.tint, accessory, makeContent(), this);
    m_layout->addWidget(m_section);
}

QWidget* BrowserPanelView::makeContent() {
    BrowserModel& model = m_tool.model();
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    // Only an answer from the desktop brings the warning; none is no reason to alarm.
    if (model.isDefaultKnown() && !model.isDefault()) {
        QWidget* warning = makePanelWarning("Tornar o Orbel o navegador padrão…");
        // The inner action captures the tool and not this view, so it does not depend on the view
        // still being there when it runs.
        layout->addWidget(
            new PanelRow([this] { m_dismiss([tool = &m_tool] { tool->makeDefault(); }); }, warning));
    }

    const auto& recent = model.recent();
    if (recent.empty()) {
        // "Depois disso" refers to the warning above, so it is used only under the same condition
        // that shows the warning.
        const QString text = model.isDefault() || !model.isDefaultKnown()
                                 ? "Os links que você abrir aparecem aqui."
                                 : "Depois disso, os links passam por aqui.";
        layout->addWidget(new KitLabel(text, theme::systemFont(12), KitLabel::Style::secondary));
    } else {
        auto* links = new QVBoxLayout;
        links->setSpacing(1);
        for (std::size_t i = 0; i < recent.size() && i < std::size_t(kShownLinks); ++i) {
            // The URL is captured by value: the model inserts at the front of its recent list and
            // cuts its end, so a reference into it would not last.
            auto* row = new PanelRow(
                [this, url = recent[i].url] {
                    m_dismiss([tool = &m_tool, url] { tool->route(url, std::nullopt, true); });
                },
                makeRecentLine(recent[i]));
            row->setToolTip("Abrir de novo, escolhendo o navegador");
            links->addWidget(row);
        }
        layout->addLayout(links);
    }
    layout->addWidget(makeChips());
    return content;
}

QWidget* BrowserPanelView::makeRecentLine(const RoutedLink& link) {
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* icon = new QLabel;
    icon->setFixedSize(kRecentIconSize, kRecentIconSize);
    icon->setPixmap(recentIcon(m_tool.model().target(link.targetID), m_tool.profiles(), devicePixelRatioF()));
    row->addWidget(icon);
    QString host = link.url.host(QUrl::FullyEncoded);
    if (host.isEmpty())
        host = QString::fromUtf8(link.url.toEncoded());
    row->addWidget(new KitLabel(host, theme::systemFont(12, QFont::Medium), KitLabel::Style::primary));
    auto* path =
        new KitLabel(link.url.path(QUrl::FullyEncoded), theme::systemFont(11), KitLabel::Style::secondary);
    path->setLineLimit(1, false);
    // The path's own width is ignored, so a long one cannot widen the panel; it gets what the
    // other labels leave.
    path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(path, 1);
    row->addSpacing(6);
    // The same clock that noteRouted() stamps entries with. The age is worked out once and stands
    // until the next rebuild.
    const QDateTime now = platform::service<platform::Scheduler>().now();
    row->addWidget(
        new KitLabel(relativeTime(link.date, now), theme::systemFont(10), KitLabel::Style::tertiary));
    return line;
}

QWidget* BrowserPanelView::makeChips() {
    BrowserModel& model = m_tool.model();
    const Tint tint = m_tool.info().tint;
    auto* chips = new QWidget;
    chips->setToolTip("O que fazer com links que nenhuma regra pega");
    auto* row = new QHBoxLayout(chips);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const NoRuleBehavior behavior = model.behavior();
    row->addWidget(new PanelChip("Perguntar", QString("questionmark.circle"),
                                 behavior == NoRuleBehavior::askAll, tint,
                                 [&model] { model.setBehavior(NoRuleBehavior::askAll); }));
    row->addWidget(new PanelChip("Só abertos", QString("circle.dotted.circle"),
                                 behavior == NoRuleBehavior::askRunning, tint,
                                 [&model] { model.setBehavior(NoRuleBehavior::askRunning); }));
    const auto always = model.target(model.alwaysTargetID());
    // A stored target is named only while the behaviour is `always`; under the other two the chip
    // reads "Sempre…" even if an id is kept.
    const QString alwaysTitle = behavior == NoRuleBehavior::always && always ? always->label : "Sempre…";
    // The menu lists only the targets that can open links now.
    auto* menu = new QMenu(chips);
    for (const BrowserTarget& target : model.visibleTargets()) {
        menu->addAction(target.label, chips, [&model, id = target.id] {
            // The target goes first: setBehavior() would otherwise name the first usable one when
            // none is set. This call may already rebuild the panel, but the old menu's deletion is
            // deferred, so the next line still runs.
            model.setAlwaysTargetID(id);
            model.setBehavior(NoRuleBehavior::always);
        });
    }
    // The chip's action needs the chip itself, which does not exist until its constructor returns.
    // The shared pointer is filled in afterwards, and reads null once the chip is destroyed.
    auto pinned = std::make_shared<QPointer<PanelChip>>();
    auto* pin =
        new PanelChip(alwaysTitle, QString("pin"), behavior == NoRuleBehavior::always, tint, [menu, pinned] {
            if (*pinned)
                menu->popup((*pinned)->mapToGlobal(QPoint(0, (*pinned)->height())));
        });
    *pinned = pin;
    row->addWidget(pin);
    row->addStretch();
    return chips;
}

} // namespace orbel::browser
