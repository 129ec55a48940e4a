#pragma once

#include "../Log.h"
#include "../Shared/ObserverTable.h"
#include "../Windows.h"

#include <QMargins>
#include <QPoint>

#include <memory>
#include <set>
#include <vector>

namespace orbel::platform::linuxbackend {

class ClientListWatcher;
class MaximizedRelease;

// Other applications' windows through EWMH: the active window, its process and its state, and
// placing windows through the window manager.
class LinuxWindows : public Windows {
public:
    explicit LinuxWindows(std::shared_ptr<Log> log);
    ~LinuxWindows() override;

    std::optional<qint64> frontmostApplicationPid() const override;
    std::optional<bool> isFullScreen(qint64 pid, AppWindowRole role) const override;
    // Whether the process owns one of the managed windows.
    bool processHasWindow(qint64 pid) const;

    std::optional<WindowId> focusedWindow(std::optional<qint64> pid) const override;
    std::optional<WindowId> windowAt(const QPointF& point) const override;
    std::optional<QRectF> windowFrame(WindowId window) const override;
    QSizeF sizeSteps(WindowId window) const override;
    void setWindowFrame(WindowId window, const QRectF& frame) override;
    void setWindowPosition(WindowId window, const QPointF& origin) override;
    bool isMaximized(WindowId window) const override;
    // _NET_FRAME_EXTENTS as the window manager has them now; none when it sets none.
    QMargins frameExtents(WindowId window) const;
    void maximize(WindowId window) override;
    void unmaximize(WindowId window, std::function<void(std::optional<QRectF>)> done) override;
    void setWindowSize(WindowId window, const QSizeF& size) override;
    void raiseWindow(WindowId window) override;
    Handle observeWindowsClosed(std::function<void(WindowId)> onClosed) override;

private:
    bool available() const;
    // Where the top-left space has its origin, in root coordinates.
    static QPoint primaryOrigin();
    // Asks the window manager to move and size the client so that its frame lands where asked;
    // only the parts given are changed.
    // `extents` are the window's frame margins, needed only with a size.
    void moveResize(WindowId window, std::optional<QPointF> origin, std::optional<QSizeF> frameSize,
                    const QMargins& extents);
    void clientListChanged();
    // Takes the maximised state away and runs `then` once the manager has let the window go.
    void afterLetGo(WindowId window, std::function<void()> then);

    std::shared_ptr<Log> m_log;
    mutable bool m_reported = false;
    std::shared_ptr<ObserverTable<void(WindowId)>> m_closed =
        std::make_shared<ObserverTable<void(WindowId)>>();
    std::unique_ptr<ClientListWatcher> m_clientList;
    std::set<WindowId> m_known;
    std::vector<std::unique_ptr<MaximizedRelease>> m_releases;
};

} // namespace orbel::platform::linuxbackend
