#pragma once

#include "FrameAnimator.h"
#include "Platform/Handle.h"
#include "Platform/Screens.h"
#include "VaralItemPanel.h"
#include "VaralUIState.h"

#include <QObject>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace orbel::vistrel {

class AppSettings;
class CaptureItem;
class VaralStore;

// The varal strip: one panel per capture of the store at the right edge of a screen, peeking out
// while collapsed, slid out whole while the pointer is on it, each leaving after its lifetime.
// Main thread only.
class VaralController : public QObject {
    Q_OBJECT
public:
    using ItemAction = std::function<void(const std::shared_ptr<CaptureItem>&)>;
    // What the cards' buttons and menu do, installed by the tool; one left empty does nothing.
    struct Actions {
        ItemAction onOpenEditor;
        ItemAction onCopy;
        ItemAction onSave;
        ItemAction onSaveAs;
        ItemAction onCopyText;
        ItemAction onHideSensitive;
    };

    static constexpr double kIntroduceSeconds = 0.32;
    static constexpr double kSlideSeconds = 0.2;
    static constexpr double kCollapseDelaySeconds = 0.35;
    static constexpr double kHoverWatchSeconds = 0.25;
    static constexpr double kHoverWatchMargin = 4;

    VaralController(VaralStore& store, AppSettings& settings, QObject* parent = nullptr);
    ~VaralController() override;

    VaralStore& store() const { return m_store; }
    AppSettings& settings() const { return m_settings; }
    VaralUIState& ui() { return m_ui; }
    Actions& actions() { return m_actions; }

    // Re-reads the varal settings: the screen is chosen again, every lifetime starts afresh and
    // the store is trimmed to its maximum.
    void applySettings();
    // Brings the panels in line with the store; `newItem` slides the store's first capture in.
    void reload(bool newItem);
    void layout(bool animated, const std::optional<QUuid>& introducing);
    void hoverChanged(const std::shared_ptr<CaptureItem>& item, bool inside);
    // Takes the capture off the varal.
    void remove(const std::shared_ptr<CaptureItem>& item);
    // Takes every panel and timer down; the tool is stopping.
    void hideAll();
    // The file shelf's frame while it shows: the cards keep above it, so its tab stays in reach.
    void keepClearOf(const std::optional<QRectF>& shelf);

    VaralItemPanel* panel(const QUuid& id) const;
    bool hasLifetimeTimer(const QUuid& id) const { return m_timers.contains(id); }
    bool isHoverWatchRunning() const { return m_hoverWatch.isActive(); }

private:
    void scheduleRemoval(const std::shared_ptr<CaptureItem>& item);
    void expire(const QUuid& id);
    void holdReleased(const QUuid& id);
    void collapse();
    void restack();
    void startHoverWatch();
    void watchHover();
    void chooseScreen();
    std::shared_ptr<CaptureItem> itemWithID(const QUuid& id) const;
    bool pointerIsOver(const QUuid& id, double margin) const;

    VaralStore& m_store;
    AppSettings& m_settings;
    std::map<QUuid, std::unique_ptr<VaralItemPanel, VaralItemPanel::LaterDeleter>> m_panels;
    std::map<QUuid, platform::Handle> m_timers;
    // The panels as last stacked, back to front; none once ordered out.
    std::vector<QUuid> m_stacking;
    // Captures whose lifetime ended while an editor held them; they go once it lets go.
    std::set<QUuid> m_expiredWhileHeld;
    VaralUIState m_ui;
    platform::Handle m_collapseWork;
    platform::Handle m_hoverWatch;
    std::optional<platform::Screen> m_screen;
    std::optional<QRectF> m_shelf;
    Actions m_actions;
    FrameAnimator m_animator;
};

} // namespace orbel::vistrel
