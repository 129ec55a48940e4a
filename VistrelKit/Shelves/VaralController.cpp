/*
 * Keeps one panel per capture in step with the store and moves, stacks and expires them. reload
 * matches panels to captures and ends in layout, which computes the frames, starts the slides and
 * calls restack. Pointer events arrive through hoverChanged, which expands a card at once and
 * collapses it after a delay, with a repeating watch as a second way to collapse. Lifetimes run in
 * m_timers, pause while a card is expanded and yield to an editor holding the capture. Panels,
 * timers, stacking and expiry marks are keyed by the capture's id, so whatever drops a panel has
 * to clear the others too.
 */
#include "VaralController.h"

#include "Platform/OwnWindows.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"
#include "VaralItemPanel.h"
#include "VaralLayout.h"
#include "VaralStacking.h"
#include "VaralStore.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Settings/AppSettings.h"

#include <ranges>

namespace orbel::vistrel {

namespace {
platform::OwnWindows& ownWindows() {
    return platform::service<platform::OwnWindows>();
}
platform::Scheduler& scheduler() {
    return platform::service<platform::Scheduler>();
}
} // namespace

VaralController::VaralController(VaralStore& store, AppSettings& settings, QObject* parent)
    : QObject(parent), m_store(store), m_settings(settings) {
    connect(&m_store, &VaralStore::holdReleased, this, &VaralController::holdReleased);
}

VaralController::~VaralController() = default;

VaralItemPanel* VaralController::panel(const QUuid& id) const {
    const auto it = m_panels.find(id);
    return it == m_panels.end() ? nullptr : it->second.get();
}

std::shared_ptr<CaptureItem> VaralController::itemWithID(const QUuid& id) const {
    for (const auto& item : m_store.items()) {
        if (item->id() == id)
            return item;
    }
    return nullptr;
}

void VaralController::applySettings() {
    // Without a stored screen, reload(false) below chooses one again; otherwise it would keep the
    // old one.
    m_screen.reset();
    for (const auto& item : m_store.items())
        scheduleRemoval(item);
    m_store.trim();
    reload(false);
}

void VaralController::chooseScreen() {
    const auto& screens = platform::service<platform::Screens>();
    const auto list = screens.screens();
    // Tries the screen under the pointer, then the main one, then the first listed; with no
    // screens at all m_screen stays empty.
    if (m_settings.get(setting::varalScreen) == VaralScreen::pointer) {
        m_screen = screens.screenUnderPointer();
        if (!m_screen)
            m_screen = screens.mainScreen();
        if (!m_screen && !list.empty())
            m_screen = list.front();
        return;
    }
    if (list.empty()) {
        m_screen.reset();
        return;
    }
    // The main screen's right edge may border another screen, where the collapsed cards would
    // show whole: the strip hangs at the desktop's outer edge instead.
    std::vector<QRectF> frames;
    for (const auto& screen : list)
        frames.push_back(screen.frame);
    m_screen = list[VaralLayout::outerScreen(frames, 0)];
}

// Works in three passes: panels whose capture has left the store go, the screen is chosen if
// needed, then captures without a panel get one. Panels that stay keep their running lifetime.
void VaralController::reload(bool newItem) {
    std::set<QUuid> ids;
    for (const auto& item : m_store.items())
        ids.insert(item->id());
    for (auto it = m_panels.begin(); it != m_panels.end();) {
        if (ids.contains(it->first)) {
            ++it;
            continue;
        }
        // The animator lets go of the panel before the map entry does, as erasing it schedules the
        // panel's deletion.
        ownWindows().orderOut(it->second.get());
        m_animator.stop(it->second.get());
        std::erase(m_stacking, it->first);
        m_timers.erase(it->first);
        m_expiredWhileHeld.erase(it->first);
        it = m_panels.erase(it);
    }

    // A new capture chooses the screen afresh, so in pointer mode the whole strip moves to where
    // the pointer is now.
    if (newItem || !m_screen)
        chooseScreen();

    for (const auto& item : m_store.items()) {
        if (m_panels.contains(item->id()))
            continue;
        m_panels.emplace(item->id(), std::unique_ptr<VaralItemPanel, VaralItemPanel::LaterDeleter>(
                                         new VaralItemPanel(item, *this)));
        scheduleRemoval(item);
    }

    const bool introduce = newItem && !m_store.items().isEmpty();
    layout(true, introduce ? std::optional(m_store.items().front()->id()) : std::nullopt);
}

void VaralController::layout(bool animated, const std::optional<QUuid>& introducing) {
    auto& windows = ownWindows();
    // Hiding keeps the panels and their timers, so lifetimes run on meanwhile. The emptied
    // m_stacking makes the next restack order each panel front again.
    auto orderAllOut = [&] {
        for (const auto& [id, panel] : m_panels) {
            m_animator.stop(panel.get());
            windows.orderOut(panel.get());
        }
        m_stacking.clear();
    };
    // Falls back to the first screen for this pass only; m_screen stays empty, so the next reload
    // chooses again.
    std::optional<platform::Screen> screen = m_screen;
    if (!screen) {
        const auto list = platform::service<platform::Screens>().screens();
        if (!list.empty())
            screen = list.front();
    }
    if (!m_settings.get(setting::varalEnabled) || m_settings.get(setting::varalHidden) || !screen) {
        orderAllOut();
        return;
    }

    const auto& items = m_store.items();
    std::vector<VaralLayout::Entry> entries;
    // One entry per capture, even without a panel, so that frames[i] below belongs to items[i].
    for (const auto& item : items) {
        entries.push_back({.height = VaralLayout::panelHeight(item->document().framedSize(item->imageSize())),
                           .hasPanel = m_panels.contains(item->id()),
                           .expanded = m_ui.isExpanded(item->id())});
    }
    const auto frames = VaralLayout::frames(VaralLayout::above(screen->visibleFrame, m_shelf), entries,
                                            m_settings.get(setting::varalPeek));
    for (qsizetype i = 0; i < items.size(); ++i) {
        VaralItemPanel* itemPanel = panel(items[i]->id());
        if (!itemPanel || !frames[std::size_t(i)])
            continue;
        const QRectF& target = *frames[std::size_t(i)];
        const bool introduced = items[i]->id() == introducing;
        if (introduced) {
            // Starts one panel width to the right of its place, so the animation below slides it
            // in from the edge.
            m_animator.place(itemPanel, target.translated(VaralLayout::kPanelWidth, 0));
            windows.setOpacity(itemPanel, 1);
        }
        if (animated)
            m_animator.animate(itemPanel, target, introduced ? kIntroduceSeconds : kSlideSeconds);
        else
            m_animator.place(itemPanel, target);
    }

    restack();
}

// The newest in front; an expanded card above its neighbours. Only the panels out of place move:
// raising every card at each hover would pass other cards under the pointer, whose crossings
// would expand them in turn.
void VaralController::restack() {
    auto& windows = ownWindows();
    // Listed back to front: the store's first capture comes last and so in front, unless an
    // expanded card follows it.
    std::vector<QUuid> wanted;
    for (const auto& item : m_store.items() | std::views::reverse) {
        if (m_panels.contains(item->id()) && !m_ui.isExpanded(item->id()))
            wanted.push_back(item->id());
    }
    if (const auto expanded = m_ui.expandedID(); expanded && m_panels.contains(*expanded))
        wanted.push_back(*expanded);
    for (const VaralStacking::Step& step : VaralStacking::steps(m_stacking, wanted)) {
        VaralItemPanel* itemPanel = panel(step.id);
        // A panel missing from m_stacking is not on screen yet, so it is ordered front first even
        // when the step then puts it below another.
        const bool shown = std::ranges::find(m_stacking, step.id) != m_stacking.end();
        if (!shown || !step.below)
            windows.orderFrontWithoutActivating(itemPanel);
        if (step.below)
            windows.orderBelow(itemPanel, panel(*step.below));
    }
    // Replaced only after the loop, which still asks the old order what was shown.
    m_stacking = std::move(wanted);
}

void VaralController::keepClearOf(const std::optional<QRectF>& shelf) {
    if (m_shelf == shelf)
        return;
    m_shelf = shelf;
    layout(true, std::nullopt);
}

// Starts the lifetime from zero, dropping any earlier timer and expiry mark. A lifetime of 0 or
// less sets no timer, so the capture stays until removed otherwise. The callback holds the id
// rather than the item, and expire looks it up again in case it has gone.
void VaralController::scheduleRemoval(const std::shared_ptr<CaptureItem>& item) {
    const QUuid id = item->id();
    m_timers.erase(id);
    m_expiredWhileHeld.erase(id);
    const qint64 lifetime = m_settings.get(setting::varalLifetime);
    if (lifetime <= 0)
        return;
    m_timers[id] = scheduler().after(platform::Duration(double(lifetime)), [this, id] { expire(id); });
}

void VaralController::expire(const QUuid& id) {
    // Started again when the card collapses.
    if (m_ui.isExpanded(id))
        return;
    const auto item = itemWithID(id);
    if (!item)
        return;
    // An open editor keeps its capture, which leaves once the editor lets go.
    if (m_store.isHeldOpen(id)) {
        m_expiredWhileHeld.insert(id);
        return;
    }
    remove(item);
}

void VaralController::holdReleased(const QUuid& id) {
    // A capture without a mark still has lifetime left and stays. If the card is expanded, the
    // mark is used up but collapse starts a new lifetime.
    if (!m_expiredWhileHeld.erase(id) || m_ui.isExpanded(id))
        return;
    if (const auto item = itemWithID(id))
        remove(item);
}

void VaralController::hoverChanged(const std::shared_ptr<CaptureItem>& item, bool inside) {
    const QUuid id = item->id();
    if (inside) {
        // Coming back within the 0.35 s delay cancels the collapse; the card is then still
        // expanded and needs no new layout.
        m_collapseWork.release();
        m_timers.erase(id);
        m_expiredWhileHeld.erase(id);
        if (m_ui.isExpanded(id))
            return;
        m_ui.setExpandedID(id);
        layout(true, std::nullopt);
        startHoverWatch();
        return;
    }

    if (!m_ui.isExpanded(id))
        return;
    scheduleRemoval(item);
    // The pointer is checked again when the delay ends, since it may be back over the panel by
    // then.
    m_collapseWork = scheduler().after(platform::Duration(kCollapseDelaySeconds), [this, id] {
        if (!m_ui.isExpanded(id) || pointerIsOver(id, 0))
            return;
        collapse();
    });
}

// The margin widens the frame on each side: with 4, a pointer 3 points outside still counts as
// over the card.
bool VaralController::pointerIsOver(const QUuid& id, double margin) const {
    VaralItemPanel* itemPanel = panel(id);
    if (!itemPanel)
        return false;
    const QRectF frame = ownWindows().frame(itemPanel).adjusted(-margin, -margin, margin, margin);
    return frame.contains(platform::service<platform::Screens>().pointerLocation());
}

void VaralController::collapse() {
    // The lifetime restarts before the expanded id is cleared, because that id is what finds the
    // item.
    if (m_ui.expandedID()) {
        if (const auto item = itemWithID(*m_ui.expandedID()))
            scheduleRemoval(item);
    }
    m_ui.setExpandedID(std::nullopt);
    m_hoverWatch.release();
    layout(true, std::nullopt);
}

// Polls every 0.25 s, so a card the pointer has left collapses even if no leave event comes.
void VaralController::startHoverWatch() {
    m_hoverWatch = scheduler().every(platform::Duration(kHoverWatchSeconds), [this] { watchHover(); });
}

void VaralController::watchHover() {
    const auto expanded = m_ui.expandedID();
    // remove clears the expanded id without stopping the watch, which then ends itself here.
    if (!expanded || !panel(*expanded)) {
        m_hoverWatch.release();
        return;
    }
    // A button held down may be a drag out of the card.
    if (platform::service<platform::Screens>().anyMouseButtonPressed())
        return;
    if (!pointerIsOver(*expanded, kHoverWatchMargin))
        collapse();
}

void VaralController::remove(const std::shared_ptr<CaptureItem>& item) {
    // Only the expansion and the store entry go here; the panel and its timer are dropped by the
    // next reload.
    if (m_ui.isExpanded(item->id()))
        m_ui.setExpandedID(std::nullopt);
    m_store.remove(*item);
}

// The screen, shelf and actions are kept, so a later reload can build the strip again from the
// store.
void VaralController::hideAll() {
    m_collapseWork.release();
    m_hoverWatch.release();
    for (const auto& [id, itemPanel] : m_panels) {
        m_animator.stop(itemPanel.get());
        ownWindows().orderOut(itemPanel.get());
    }
    m_panels.clear();
    m_stacking.clear();
    m_timers.clear();
    m_expiredWhileHeld.clear();
    m_ui.setExpandedID(std::nullopt);
}

} // namespace orbel::vistrel
