#pragma once

#include <QDBusContext>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

namespace orbel::platform::linuxbackend {

// The running instance's object on the session bus. Only callers of our own user are heard.
class InstanceChannel : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "br.com.tavrin.orbel.Application")
public:
    static constexpr auto kObjectPath = "/br/com/tavrin/orbel";
    static constexpr auto kInterface = "br.com.tavrin.orbel.Application";

    std::function<void(const QStringList& urls, std::optional<qint64> senderPid)> onOpen;
    std::function<void()> onReopen;

public slots:
    void Open(const QStringList& urls);
    void Reopen();

private:
    // The caller's process, when it belongs to this user; nullopt refuses the call.
    std::optional<qint64> trustedCallerPid();
};

// The nearest ancestor of `pid` (itself included) that shows a window; helpers such as
// xdg-open and shells sit between a browser and us.
std::optional<qint64> windowOwningAncestor(qint64 pid, const std::function<bool(qint64)>& hasWindow);

} // namespace orbel::platform::linuxbackend
