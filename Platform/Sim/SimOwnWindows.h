#pragma once

#include "../OwnWindows.h"
#include "../Shared/ObserverTable.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace orbel::platform::sim {

class SimScheduler;

// Our windows as records: traits, frames (screen space), order and opacity. Nothing is shown;
// animations reach their target when the simulated clock passes their end.
class SimOwnWindows : public OwnWindows {
public:
    explicit SimOwnWindows(std::shared_ptr<SimScheduler> scheduler);

    void configure(QWidget* window, const WindowTraits& traits) override;
    void setFrame(QWidget* window, const QRectF& frame) override;
    QRectF frame(QWidget* window) const override;
    void orderFrontWithoutActivating(QWidget* window) override;
    void orderBelow(QWidget* window, QWidget* sibling) override;
    void orderOut(QWidget* window) override;
    double opacity(QWidget* window) const override;
    void setOpacity(QWidget* window, double opacity) override;
    void animateOpacity(QWidget* window, double target, double seconds,
                        std::function<void()> completion) override;
    // Also shows the widget itself (offscreen), so that its views get their show events as
    // they would on screen.
    void makeKeyAndOrderFront(QWidget* window) override;
    void setFrameAutosaveName(QWidget* window, const QString& name) override;
    bool restoreFrame(QWidget* window, const QString& name) override;
    bool translucencyAvailable() const override { return translucency; }
    std::vector<OwnWindow> windows() const override;
    Handle observe(std::function<void(OwnWindowEvent, QWidget*)> observer) override;

    struct Record {
        QPointer<QWidget> widget;
        WindowTraits traits;
        bool configured = false;
        QRectF frame;
        bool visible = false;
        bool miniaturised = false;
        double opacity = 1.0;
        // Bumped by every animation or direct setting; an animation only lands while it is current.
        std::uint64_t opacityGeneration = 0;
        std::optional<double> animationTarget;
        int orderFrontCount = 0;
        int orderBelowCount = 0;
        int makeKeyCount = 0;
        // Receives every key while the application in front stays active.
        bool holdsKeyboard = false;
        // Takes every pointer event while shown.
        bool holdsPointer = false;
        QString autosaveName;
    };

    // Hooks for tests: whether a compositor runs; windows the application opened by itself, and
    // what the user does to them.
    bool translucency = true;
    void add(QWidget* window, const OwnWindow& state);
    void setVisible(QWidget* window, bool visible);
    void miniaturise(QWidget* window);
    void deminiaturise(QWidget* window);
    void makeKey(QWidget* window);
    // The user drags or resizes the window.
    void userSetsFrame(QWidget* window, const QRectF& frame) { setFrame(window, frame); }
    // Announces the close, then hides the window.
    void close(QWidget* window);
    void emitEvent(OwnWindowEvent event, QWidget* window);

    const Record* record(QWidget* window) const;
    // The shown windows, from the back to the front.
    std::vector<QWidget*> stackingOrder() const;
    std::size_t observerCount() const { return m_observers.size(); }

private:
    Record& recordFor(QWidget* window);
    void bringToFront(QWidget* window);

    std::shared_ptr<SimScheduler> m_scheduler;
    std::vector<Record> m_records;
    // Back to front; a window leaves it when ordered out.
    std::vector<QPointer<QWidget>> m_stacking;
    std::vector<Handle> m_animations;
    ObserverTable<void(OwnWindowEvent, QWidget*)> m_observers;
};

} // namespace orbel::platform::sim
