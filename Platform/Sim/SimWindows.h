#pragma once

#include "../Shared/ObserverTable.h"
#include "../Windows.h"
#include "SimScreens.h"

#include <QMarginsF>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace orbel::platform::sim {

// A table of other applications' windows, front to back.
class SimWindows : public Windows {
public:
    struct Window {
        quint64 id = 0;
        qint64 pid = 0;
        QString title;
        bool fullScreen = false;
        // Screen space; the decorations are what the window manager draws around the frame.
        QRectF frame;
        QMarginsF decorations;
        bool onScreen = true;
        int layer = 0;
        std::optional<double> opacity;
        // The smallest size the window accepts, decorations included (a window manager's clamp).
        QSizeF minimumSize;
        bool maximized = false;
        // What the window manager gives back when it lets the window go (top-left space).
        std::optional<QRectF> restoredFrame;
        // The window's size steps (a terminal's cell).
        QSizeF sizeSteps{1, 1};
    };

    std::optional<qint64> frontmostApplicationPid() const override { return frontmostPid; }
    std::optional<bool> isFullScreen(qint64 pid, AppWindowRole role) const override {
        if (!accessAllowed || unresponsive.count(pid))
            return std::nullopt;
        if (role == AppWindowRole::focused) {
            auto it = focused.find(pid);
            if (it == focused.end())
                return std::nullopt;
            for (const Window& w : windows) {
                if (w.id == it->second)
                    return w.fullScreen;
            }
            return std::nullopt;
        }
        for (const Window& w : windows) {
            if (w.pid == pid)
                return w.fullScreen;
        }
        return std::nullopt;
    }

    std::optional<WindowId> focusedWindow(std::optional<qint64> pid) const override {
        if (!pid)
            pid = frontmostPid;
        if (!pid)
            return std::nullopt;
        if (auto it = focused.find(*pid); it != focused.end() && find(it->second))
            return it->second;
        for (const Window& w : windows) {
            if (w.pid == *pid)
                return w.id;
        }
        return std::nullopt;
    }
    std::optional<WindowId> windowAt(const QPointF& point) const override {
        for (const Window& w : windows) {
            if (w.onScreen && toTopLeft(outerFrame(w)).contains(point))
                return w.id;
        }
        return std::nullopt;
    }
    std::optional<QRectF> windowFrame(WindowId id) const override {
        const Window* w = find(id);
        if (!w)
            return std::nullopt;
        return toTopLeft(outerFrame(*w));
    }
    QSizeF sizeSteps(WindowId id) const override {
        const Window* w = find(id);
        return w ? w->sizeSteps : QSizeF(1, 1);
    }
    void setWindowFrame(WindowId id, const QRectF& frame) override {
        frameWrites.push_back({id, frame});
        letGo(id);
        place(id, frame);
    }
    bool isMaximized(WindowId id) const override {
        const Window* w = find(id);
        return w && w->maximized;
    }
    void maximize(WindowId id) override {
        maximizeRequests.push_back(id);
        if (Window* w = find(id); w && !w->maximized) {
            w->restoredFrame = windowFrame(id);
            w->maximized = true;
            // Over the first screen's visible frame, as a window manager lays it out.
            if (const auto shared = screens.lock(); shared && !shared->list.empty())
                place(id, toTopLeft(shared->list.front().visibleFrame));
        }
    }
    // The window manager lets the window go at once.
    void unmaximize(WindowId id, std::function<void(std::optional<QRectF>)> done) override {
        done(letGo(id));
    }
    void setWindowPosition(WindowId id, const QPointF& origin) override {
        if (auto frame = windowFrame(id)) {
            positionWrites.push_back({id, origin});
            place(id, QRectF(origin, frame->size()));
        }
    }
    void setWindowSize(WindowId id, const QSizeF& size) override {
        if (auto frame = windowFrame(id)) {
            sizeWrites.push_back({id, size});
            place(id, QRectF(frame->topLeft(), size));
        }
    }
    void raiseWindow(WindowId id) override {
        auto it = std::find_if(windows.begin(), windows.end(), [id](const Window& w) { return w.id == id; });
        if (it == windows.end())
            return;
        raised.push_back(id);
        const Window window = *it;
        windows.erase(it);
        windows.insert(windows.begin(), window);
        frontmostPid = window.pid;
        focused[window.pid] = id;
    }
    Handle observeWindowsClosed(std::function<void(WindowId)> onClosed) override {
        return m_closed->add(std::move(onClosed));
    }

    // The displays the top-left space is measured from.
    std::weak_ptr<SimScreens> screens;

    // Adds a window of the application at the back, its whole frame in the top-left space.
    WindowId addWindow(qint64 pid, const QRectF& frame, const QMarginsF& decorations = {}) {
        Window window;
        window.id = nextId++;
        window.pid = pid;
        window.title = QString("Janela %1").arg(window.id);
        window.decorations = decorations;
        windows.push_back(window);
        place(window.id, frame);
        return window.id;
    }
    // The window goes away; its number may come back for a later window.
    void closeWindow(WindowId id) {
        std::erase_if(windows, [id](const Window& w) { return w.id == id; });
        m_closed->notify(id);
    }
    // Hands out numbers again from `id` on, as the system does with those of closed windows.
    void reuseIdsFrom(WindowId id) { nextId = id; }
    Window* find(WindowId id) {
        auto it = std::find_if(windows.begin(), windows.end(), [id](const Window& w) { return w.id == id; });
        return it == windows.end() ? nullptr : &*it;
    }
    const Window* find(WindowId id) const { return const_cast<SimWindows*>(this)->find(id); }

    // Every write, in order.
    std::vector<std::pair<WindowId, QRectF>> frameWrites;
    std::vector<WindowId> maximizeRequests;
    std::vector<std::pair<WindowId, QPointF>> positionWrites;
    std::vector<std::pair<WindowId, QSizeF>> sizeWrites;
    std::vector<WindowId> raised;

    std::vector<Window> windows;
    std::optional<qint64> frontmostPid;
    // pid → id of the window that has the application's focus.
    std::map<qint64, quint64> focused;
    // Applications that never answer in time.
    std::set<qint64> unresponsive;
    // False while we may not ask other applications about their windows.
    bool accessAllowed = true;

    // Puts an application in front with one window, in full screen or not.
    void bringToFront(qint64 pid, bool fullScreen) {
        const quint64 id = nextId++;
        Window window;
        window.id = id;
        window.pid = pid;
        window.title = QString("Janela %1").arg(id);
        window.fullScreen = fullScreen;
        windows.insert(windows.begin(), window);
        frontmostPid = pid;
        focused[pid] = id;
    }

private:
    std::optional<QRectF> letGo(WindowId id) {
        Window* w = find(id);
        if (!w || !w->maximized)
            return std::nullopt;
        w->maximized = false;
        if (w->restoredFrame)
            place(id, *std::exchange(w->restoredFrame, std::nullopt));
        return windowFrame(id);
    }
    // The window with its decorations, in screen space.
    static QRectF outerFrame(const Window& w) {
        const QMarginsF& d = w.decorations;
        return QRectF(w.frame.x() - d.left(), w.frame.y() - d.bottom(),
                      w.frame.width() + d.left() + d.right(), w.frame.height() + d.top() + d.bottom());
    }
    // Flips between screen space and the top-left space, both ways.
    QRectF toTopLeft(const QRectF& rect) const {
        const auto shared = screens.lock();
        const double top = shared && !shared->list.empty() ? shared->list.front().frame.bottom() : 0;
        return QRectF(rect.x(), top - rect.bottom(), rect.width(), rect.height());
    }
    void place(WindowId id, const QRectF& frame) {
        Window* w = find(id);
        if (!w)
            return;
        const QSizeF size = frame.size().expandedTo(w->minimumSize);
        const QRectF outer = toTopLeft(QRectF(frame.topLeft(), size));
        const QMarginsF& d = w->decorations;
        w->frame = QRectF(outer.x() + d.left(), outer.y() + d.bottom(), outer.width() - d.left() - d.right(),
                          outer.height() - d.top() - d.bottom());
    }

    std::shared_ptr<ObserverTable<void(WindowId)>> m_closed =
        std::make_shared<ObserverTable<void(WindowId)>>();
    quint64 nextId = 100;
};

} // namespace orbel::platform::sim
