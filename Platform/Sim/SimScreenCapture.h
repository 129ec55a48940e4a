#pragma once

#include "../AppInfo.h"
#include "../Permissions.h"
#include "../ScreenCapture.h"
#include "SimFrameStream.h"
#include "SimScreens.h"
#include "SimWindows.h"

#include <QColor>
#include <QPoint>

#include <map>
#include <memory>

namespace orbel::platform::sim {

// Stills of the simulated screens: each display shows the picture a test gave it, else a
// plain fill; the windows are SimWindows' table and the pointer is SimScreens'.
class SimScreenCapture : public ScreenCapture {
public:
    SimScreenCapture(std::shared_ptr<SimScreens> screens, std::shared_ptr<SimWindows> windows,
                     std::shared_ptr<Permissions> permissions, std::shared_ptr<AppInfo> appInfo);

    Captured<ShareableContent> shareableContent() override;
    void prepare() override { ++preparations; }
    Captured<FrozenScreens> freeze(const FreezeOptions& options) override;
    Captured<std::shared_ptr<FrameStream>> startStream(const StreamOptions& options,
                                                       std::shared_ptr<SerialQueue> queue,
                                                       std::function<void(const StreamFrame&)> sink) override;

    // Display id → its picture, sized to the display's frame at its pixel scale.
    std::map<QString, QImage> images;
    QColor fill{40, 90, 160};
    // The cursor drawn at the pointer when asked; none draws nothing.
    QImage cursorImage;
    QPoint cursorHotspot;
    // The next content query or freeze fails with this, once.
    std::optional<std::pair<CaptureFailure, QString>> nextFailure;
    int freezes = 0;
    // Run by each freeze, as the desktop reacting to our windows being unmapped for the grab and
    // mapped again would (a window manager activates a window it sees mapped).
    std::function<void()> whileFreezing;
    int preparations = 0;
    // Every stream started, oldest first.
    std::vector<std::shared_ptr<SimFrameStream>> streams;
    int runningStreams() const;

private:
    template <typename T> std::optional<Captured<T>> refusal();

    std::shared_ptr<SimScreens> m_screens;
    std::shared_ptr<SimWindows> m_windows;
    std::shared_ptr<Permissions> m_permissions;
    std::shared_ptr<AppInfo> m_appInfo;
};

} // namespace orbel::platform::sim
