#pragma once

#include "../Windows.h"

#include <QMarginsF>
#include <QRectF>
#include <QString>

#include <map>
#include <set>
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
    quint64 nextId = 100;
};

} // namespace orbel::platform::sim
