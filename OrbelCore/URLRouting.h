#pragma once

#include "Platform/Workspace.h"

#include <QString>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace orbel {

namespace platform {
class PreferenceSuite;
}

// The one entry point for links the desktop hands us while we are the default browser. Links
// go to the link router's handler when it is installed, wait while the launch is still
// running, and otherwise open in the fallback browser.
class URLRouting {
public:
    using Sender = std::optional<platform::RunningApplication>;
    using Handler = std::function<void(const QUrl& link, const Sender& sender)>;

    // The fallback browser's choice lives in the application's standard suite.
    explicit URLRouting(std::shared_ptr<platform::PreferenceSuite> standard);
    URLRouting(const URLRouting&) = delete;
    URLRouting& operator=(const URLRouting&) = delete;

    bool hasHandler() const { return static_cast<bool>(m_handler); }
    // Installs (or, with an empty function, removes) the handler and delivers what is queued.
    void setHandler(Handler handler);

    void receive(const QUrl& link, const Sender& sender = std::nullopt);
    // Called once when the launch has finished; delivers what is queued.
    void markReady();
    // `done`, when given, hears whether the browser started.
    void openInFallback(const QUrl& link, std::function<void(bool opened)> done = {});

    // Only web links (http and https, with a host) are taken from outside: anything else could
    // make us open local files or run handlers on someone else's behalf.
    static bool isWebLink(const QUrl& link);

    // The application chosen for links nothing else takes; nullopt when none is chosen or the
    // chosen one is gone.
    std::optional<QString> fallbackBrowser() const;
    void setFallbackBrowser(const std::optional<QString>& appPath);

    // The application the desktop opens https links with (answered on the main thread).
    static void currentDefaultBrowser(std::function<void(std::optional<QString> appPath)> answer);
    // Whether that application is this one.
    static void isOrbelDefault(std::function<void(bool)> answer);

private:
    struct PendingLink {
        QUrl link;
        Sender sender;
    };

    void flush();

    std::shared_ptr<platform::PreferenceSuite> m_standard;
    Handler m_handler;
    std::deque<PendingLink> m_pending;
    bool m_ready = false;
};

} // namespace orbel
