#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace orbel::platform {

// Whether the application presents itself like an ordinary program (an entry in the dock or
// taskbar) or as an accessory that lives in the status area only.
enum class ActivationPolicy { regular, accessory };

// The running application itself.
class Application {
public:
    virtual ~Application() = default;

    virtual ActivationPolicy activationPolicy() const = 0;
    virtual void setActivationPolicy(ActivationPolicy policy) = 0;
    // Brings the application to the front; false when the desktop had nothing to bring forward
    // or refused.
    virtual bool activateSelf() = 0;
    virtual bool isActive() const = 0;

    // Becomes the one running instance for this user; when another already runs, hands it
    // `urls` (a reopen request when there are none) and answers false.
    virtual bool claimSingleInstance(const QStringList& urls) = 0;
    // Ends the program after the current event; the will-terminate step runs first.
    virtual void terminate() = 0;
    // Hands memory the program has freed back to the system, where the allocator would keep it
    // for later use (after large data such as a strip of captures went).
    virtual void releaseFreedMemory() = 0;

    // Links handed over from outside (another launch, the desktop), with the process that sent
    // them when the system can tell.
    std::function<void(const QList<QUrl>& urls, std::optional<qint64> senderPid)> onOpenURLs;
    // The user launched the program again while it runs.
    std::function<void()> onReopen;
};

} // namespace orbel::platform
