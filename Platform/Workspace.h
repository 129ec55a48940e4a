#pragma once

#include "Handle.h"
#include "Result.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

class QIcon;

namespace orbel::platform {

struct Screen;

// A running program. `identity` is the application's identifier (its desktop-file id on Linux),
// empty when the program is no installed application; `appPath` is where that application is
// installed (the key to its icon), empty likewise.
struct RunningApplication {
    QString identity;
    qint64 pid = 0;
    QString name;
    QString appPath{};
    // It shows windows of its own: an application the user works with, not a helper or service.
    bool regular{};
};

// The installed applications and the opening of links and files with them. An application is
// named by its path (the desktop entry on Linux).
class Workspace {
public:
    virtual ~Workspace() = default;

    // The application the desktop opens links of the scheme with. The answer arrives on the
    // main thread, possibly later; nullopt when none is set or the question failed.
    virtual void defaultApplicationForScheme(const QString& scheme,
                                             std::function<void(std::optional<QString> appPath)> answer) = 0;
    // Applications that declare they open links of the scheme.
    virtual std::vector<QString> applicationsForScheme(const QString& scheme) const = 0;
    // Applications that declare they open files of the content type ("text/html").
    virtual std::vector<QString> applicationsForContentType(const QString& mimeType) const = 0;
    // The applications the desktop offers the user to start, in no particular order.
    virtual std::vector<QString> menuApplications() const = 0;
    // Whether the application is installed for every user of the machine, not in the user's own folders.
    virtual bool isSystemApplication(const QString& appPath) const = 0;
    // The web browsers installed in the user's own folders (a browser unpacked in the home, an
    // AppImage integrated by its launcher): applications there that declare themselves browsers
    // (they open http or https links, or are in the WebBrowser category) and whose program exists.
    virtual std::vector<QString> userWebBrowsers() const = 0;
    // Makes the application the one the desktop opens links of the scheme with; `completion`
    // runs on the main thread.
    virtual void setDefaultApplicationForScheme(const QString& scheme, const QString& appPath,
                                                std::function<void(Result)> completion) = 0;
    // Where this program is known to the desktop as an application.
    virtual QString ownApplicationPath() const = 0;
    // Makes this program known to the desktop as an application at ownApplicationPath().
    virtual Result installOwnApplication() = 0;
    // The application's identifier; nullopt when the path names no application.
    virtual std::optional<QString> applicationIdentity(const QString& appPath) const = 0;
    virtual std::optional<QString> displayName(const QString& appPath) const = 0;
    // The web browser that comes with the system, used when the user has chosen none.
    virtual std::optional<QString> systemBrowser() const = 0;
    // Opens the links with the application; `completion` runs on the main thread.
    virtual void openURLs(const QList<QUrl>& urls, const QString& appPath,
                          std::function<void(Result)> completion = {}) = 0;
    // Starts a new instance of the application with the arguments, then the links; `completion`
    // runs on the main thread.
    virtual void launch(const QString& appPath, const QStringList& arguments, const QList<QUrl>& urls,
                        std::function<void(Result)> completion = {}) = 0;

    // Where the application with that identity is installed; nullopt when it is not.
    virtual std::optional<QString> applicationPath(const QString& identity) const = 0;
    // The application's icon; a null icon when it has none.
    virtual QIcon icon(const QString& appPath) const = 0;
    // The picture the desktop shows behind the screen's windows, laid out as the desktop lays it
    // out, in the screen's pixels. It arrives on the main thread, possibly later; a null image
    // when the desktop shows none or it cannot be read.
    virtual void desktopPicture(const Screen& screen, std::function<void(QImage)> answer) = 0;
    // The application the process belongs to; nullopt when no such process runs.
    virtual std::optional<RunningApplication> runningApplication(qint64 pid) const = 0;
    // The application whose window the user is working in; nullopt when no window is active.
    virtual std::optional<RunningApplication> frontmostApplication() const = 0;
    // The running instances of the application with that identity, one per process.
    virtual std::vector<RunningApplication> runningApplications(const QString& identity) const = 0;
    // Asks the instance to quit, as the user would; nothing is forced and nothing waits for it.
    virtual void terminate(const RunningApplication& application) = 0;
    // Brings the instance's front window forward with the keyboard; false when it shows no window
    // or the desktop cannot be asked.
    virtual bool activate(const RunningApplication& application) = 0;
    // Reports on the main thread each time one of these applications quits (the last of its
    // processes ends), with its identity.
    virtual Handle observeTerminations(const QStringList& identities,
                                       std::function<void(const QString& identity)> observer) = 0;
    // Every running program of the user but this one, one per process, in the order the system
    // reports them.
    virtual std::vector<RunningApplication> allRunningApplications() const = 0;
    // Tells on the main thread each time an application may have started or quit; the observer
    // asks again what runs.
    virtual Handle observeLaunchesAndQuits(std::function<void()> observer) = 0;
    // Reports on the main thread that applications may have been installed or removed.
    virtual Handle observeApplicationChanges(std::function<void()> observer) = 0;
};

} // namespace orbel::platform
