#pragma once

#include "Platform/Workspace.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace orbel {

// The one entry point for links the desktop hands us while we are the default browser. Links
// go to the link router's handler when it is installed, wait while the launch is still
// running, and otherwise open in the fallback browser.
class URLRouting {
public:
    URLRouting() = delete;

    using Sender = std::optional<platform::RunningApplication>;
    using Handler = std::function<void(const QUrl& link, const Sender& sender)>;

    static bool hasHandler();
    // Installs (or, with an empty function, removes) the handler and delivers what is queued.
    static void setHandler(Handler handler);

    static void receive(const QUrl& link, const Sender& sender = std::nullopt);
    // Called once when the launch has finished; delivers what is queued.
    static void markReady();
    static void openInFallback(const QUrl& link);

    // The application chosen for links nothing else takes; nullopt when none is chosen or the
    // chosen one is gone.
    static std::optional<QString> fallbackBrowser();
    static void setFallbackBrowser(const std::optional<QString>& appPath);

    // The application the desktop opens https links with (answered on the main thread).
    static void currentDefaultBrowser(std::function<void(std::optional<QString> appPath)> answer);
    // Whether that application is this one.
    static void isOrbelDefault(std::function<void(bool)> answer);

    // Forgets the handler, the queue and the launch state; for a fresh simulated platform.
    static void resetProcessState();

private:
    static void flush();
};

} // namespace orbel
