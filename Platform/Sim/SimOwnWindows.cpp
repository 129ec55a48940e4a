/*
 * Keeps one record per window and a separate back-to-front list, and answers the window calls from
 * those two. Calls that change a record create it when the window has none yet; the queries create
 * nothing and fall back to defaults for an unknown window. Opacity animations wait in the
 * scheduler and take effect only if nothing has set the opacity since. Events are handed to the
 * observers within the call that causes them.
 */
#include "SimOwnWindows.h"

#include "SimScheduler.h"

#include "../WindowFrames.h"

#include <algorithm>

namespace orbel::platform::sim {

SimOwnWindows::SimOwnWindows(std::shared_ptr<SimScheduler> scheduler) : m_scheduler(std::move(scheduler)) {}

// The reference points into m_records, so it holds only until a record for another window is added
// and the vector grows. When a widget is destroyed its QPointer turns null, so a new widget at the
// same address gets a fresh record.
SimOwnWindows::Record& SimOwnWindows::recordFor(QWidget* window) {
    for (Record& record : m_records) {
        if (record.widget == window)
            return record;
    }
    Record record;
    record.widget = window;
    m_records.push_back(record);
    return m_records.back();
}

const SimOwnWindows::Record* SimOwnWindows::record(QWidget* window) const {
    for (const Record& record : m_records) {
        // Records of destroyed widgets hold null, so the first test keeps a null window from
        // matching one of them.
        if (record.widget && record.widget == window)
            return &record;
    }
    return nullptr;
}

void SimOwnWindows::configure(QWidget* window, const WindowTraits& traits) {
    Record& record = recordFor(window);
    record.traits = traits;
    record.configured = true;
}

void SimOwnWindows::setFrame(QWidget* window, const QRectF& frame) {
    Record& record = recordFor(window);
    record.frame = frame;
    // Once a name is set, each frame that comes through here is saved under it, the user's own
    // changes included. restoreFrame() writes the record directly and so saves nothing back.
    if (!record.autosaveName.isEmpty())
        windowframes::save(record.autosaveName, frame);
}

void SimOwnWindows::makeKeyAndOrderFront(QWidget* window) {
    Record& record = recordFor(window);
    record.visible = true;
    record.miniaturised = false;
    ++record.orderFrontCount;
    ++record.makeKeyCount;
    bringToFront(window);
    window->show();
    // Sent last, so an observer that asks for the windows or their order already finds this one
    // visible and in front.
    emitEvent(OwnWindowEvent::becameKey, window);
}

void SimOwnWindows::setFrameAutosaveName(QWidget* window, const QString& name) {
    recordFor(window).autosaveName = name;
}

bool SimOwnWindows::restoreFrame(QWidget* window, const QString& name) {
    const auto frame = windowframes::saved(name);
    // Without a saved frame the window keeps the one it has, and no record is created for it.
    if (!frame)
        return false;
    recordFor(window).frame = *frame;
    return true;
}

QRectF SimOwnWindows::frame(QWidget* window) const {
    const Record* r = record(window);
    return r ? r->frame : QRectF();
}

void SimOwnWindows::orderFrontWithoutActivating(QWidget* window) {
    Record& record = recordFor(window);
    record.visible = true;
    ++record.orderFrontCount;
    bringToFront(window);
    if (record.traits.keysWithoutActivating) {
        // One holder at a time, as with a real keyboard grab.
        for (Record& other : m_records)
            other.holdsKeyboard = false;
        record.holdsKeyboard = true;
    }
    if (record.traits.holdsPointer) {
        // Decided apart from the keyboard, so one window can hold the pointer while another holds
        // the keys. When orderOut() drops a hold, it does not return to an earlier holder.
        for (Record& other : m_records)
            other.holdsPointer = false;
        record.holdsPointer = true;
    }
}

void SimOwnWindows::bringToFront(QWidget* window) {
    // Removing it first keeps one entry per window: with A, B, C stacked, raising A gives B, C, A.
    std::erase(m_stacking, window);
    m_stacking.emplace_back(window);
}

void SimOwnWindows::orderBelow(QWidget* window, QWidget* sibling) {
    Record& record = recordFor(window);
    const auto at = std::find(m_stacking.begin(), m_stacking.end(), sibling);
    // A window cannot go below itself: the erase would remove the very entry the insert looks for,
    // and the window would land in front.
    if (!record.visible || at == m_stacking.end() || window == sibling)
        return;
    ++record.orderBelowCount;
    std::erase(m_stacking, window);
    // The sibling is looked up again because the erase may have moved it. With A, B, C stacked,
    // ordering C below A gives C, A, B.
    m_stacking.insert(std::find(m_stacking.begin(), m_stacking.end(), sibling), window);
}

std::vector<QWidget*> SimOwnWindows::stackingOrder() const {
    std::vector<QWidget*> order;
    for (const auto& window : m_stacking) {
        if (window)
            order.push_back(window);
    }
    return order;
}

void SimOwnWindows::orderOut(QWidget* window) {
    Record& record = recordFor(window);
    record.visible = false;
    std::erase(m_stacking, window);
    record.holdsKeyboard = false;
    record.holdsPointer = false;
}

double SimOwnWindows::opacity(QWidget* window) const {
    const Record* r = record(window);
    return r ? r->opacity : 1.0;
}

void SimOwnWindows::setOpacity(QWidget* window, double opacity) {
    Record& record = recordFor(window);
    // The new generation makes a pending animation miss its check, so it cannot overwrite this
    // value later.
    ++record.opacityGeneration;
    record.animationTarget.reset();
    record.opacity = opacity;
}

void SimOwnWindows::animateOpacity(QWidget* window, double target, double seconds,
                                   std::function<void()> completion) {
    Record& record = recordFor(window);
    // The opacity keeps its old value until the end, with no steps between. Animating to 0 takes,
    // say, generation 1 and then to 1 takes generation 2: the first callback finds 2 and changes
    // nothing, the second sets 1.
    const std::uint64_t generation = ++record.opacityGeneration;
    record.animationTarget = target;
    QPointer<QWidget> guard(window);
    std::erase_if(m_animations, [](const Handle& h) { return !h.isActive(); });
    m_animations.push_back(
        m_scheduler->after(Duration(seconds), [this, guard, generation, target, completion] {
            if (guard) {
                Record& r = recordFor(guard);
                if (r.opacityGeneration == generation) {
                    r.opacity = target;
                    r.animationTarget.reset();
                }
            }
            // Runs even when the animation was superseded or the widget is gone, so callers
            // waiting on it are not left hanging.
            if (completion)
                completion();
        }));
}

std::vector<OwnWindow> SimOwnWindows::windows() const {
    std::vector<OwnWindow> result;
    for (const Record& record : m_records) {
        if (!record.widget)
            continue;
        result.push_back({record.widget, record.traits.kind, record.traits.titled, record.traits.level,
                          record.visible, record.miniaturised});
    }
    return result;
}

Handle SimOwnWindows::observe(std::function<void(OwnWindowEvent, QWidget*)> observer) {
    return m_observers.add(std::move(observer));
}

void SimOwnWindows::add(QWidget* window, const OwnWindow& state) {
    // Only what OwnWindow carries is overwritten; frame, opacity and stacking stay as they are,
    // and no event is sent.
    Record& record = recordFor(window);
    record.traits.kind = state.kind;
    record.traits.titled = state.titled;
    record.traits.level = state.level;
    record.visible = state.visible;
    record.miniaturised = state.miniaturised;
}

void SimOwnWindows::setVisible(QWidget* window, bool visible) {
    recordFor(window).visible = visible;
}

void SimOwnWindows::miniaturise(QWidget* window) {
    Record& record = recordFor(window);
    record.visible = false;
    record.miniaturised = true;
    emitEvent(OwnWindowEvent::miniaturised, window);
}

void SimOwnWindows::deminiaturise(QWidget* window) {
    Record& record = recordFor(window);
    record.visible = true;
    record.miniaturised = false;
    emitEvent(OwnWindowEvent::deminiaturised, window);
}

void SimOwnWindows::makeKey(QWidget* window) {
    emitEvent(OwnWindowEvent::becameKey, window);
}

void SimOwnWindows::close(QWidget* window) {
    // Observers hear of the close while the record is still unchanged. The record is looked up
    // afterwards, so the reference stays good even if an observer adds windows.
    emitEvent(OwnWindowEvent::willClose, window);
    Record& record = recordFor(window);
    record.visible = false;
    record.miniaturised = false;
    if (window && window->isVisible())
        window->hide();
}

void SimOwnWindows::emitEvent(OwnWindowEvent event, QWidget* window) {
    m_observers.notify(event, window);
}

} // namespace orbel::platform::sim
