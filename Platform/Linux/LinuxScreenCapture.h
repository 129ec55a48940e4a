#pragma once

#include "../Log.h"
#include "../OwnWindows.h"
#include "../ScreenCapture.h"
#include "../Screens.h"
#include "X11ScreenGrabber.h"
#include "X11Uncover.h"

#include <chrono>
#include <memory>

namespace orbel::platform::linuxbackend {

// Stills of the X11 screens: one grab of the root window covering every display, cut into one
// picture per display. A root grab shows whatever is on screen, our windows too, so those that
// lie over the grabbed area are unmapped for the grab and mapped again right after (all but the
// tray icon, which is the desktop's to show); the grab waits until the clients below have
// repainted what they uncover, for at most `repaintWait` (`X11Uncover`). Capturing is always
// allowed on X11.
class LinuxScreenCapture : public ScreenCapture {
public:
    struct Options {
        // MIT-SHM; off forces the plain GetImage path that remote displays need.
        bool useSharedMemory = true;
        std::chrono::milliseconds repaintWait{60};
    };

    LinuxScreenCapture(std::shared_ptr<Screens> screens, std::shared_ptr<OwnWindows> ownWindows,
                       std::shared_ptr<Log> log, Options options);

    Captured<ShareableContent> shareableContent() override;
    void prepare() override;
    Captured<FrozenScreens> freeze(const FreezeOptions& options) override;
    Captured<std::shared_ptr<FrameStream>> startStream(const StreamOptions& options,
                                                       std::shared_ptr<SerialQueue> queue,
                                                       std::function<void(const StreamFrame&)> sink) override;

    // Whether the last grab went through shared memory.
    bool sharedMemoryInUse() const { return m_grabber && m_grabber->sharedMemoryInUse(); }

private:
    bool available();
    std::vector<CaptureWindow> otherWindows(const std::vector<CaptureDisplay>& displays);
    // Our windows showing over `area` (root pixels).
    std::vector<X11Uncover::Window> ownWindowsOver(const QRect& area, double scale);

    std::shared_ptr<Screens> m_screens;
    std::shared_ptr<OwnWindows> m_ownWindows;
    std::shared_ptr<Log> m_log;
    Options m_options;
    std::unique_ptr<X11ScreenGrabber> m_grabber;
    X11Uncover m_uncover;
    bool m_reported = false;
};

} // namespace orbel::platform::linuxbackend
