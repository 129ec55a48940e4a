/*
 * Answers questions about installed and running applications from tables in memory, and logs the
 * opens, quit requests and activations asked of it. A call reads or changes its table at once and
 * leaves the callback or notice to the scheduler's posted work, so the tables already hold the new
 * state when an observer hears of it. Installed applications are looked up in the catalogue and
 * running ones in a separate list; neither is derived from the other. The process in front comes
 * from the simulated windows and is then matched against the running list.
 */
#include "SimWorkspace.h"

#include "SimScheduler.h"
#include "SimWindows.h"

#include "../Screens.h"

namespace orbel::platform::sim {

SimWorkspace::SimWorkspace(std::shared_ptr<SimScheduler> scheduler, std::shared_ptr<SimWindows> windows)
    : m_scheduler(std::move(scheduler)), m_windows(std::move(windows)) {}

// The pointer leads into the catalogue, so adding or removing entries can leave it dangling; use
// it before any such change. Null for an unknown path.
const SimWorkspace::App* SimWorkspace::app(const QString& path) const {
    for (const App& app : catalogue) {
        if (app.path == path)
            return &app;
    }
    return nullptr;
}

void SimWorkspace::defaultApplicationForScheme(const QString& scheme,
                                               std::function<void(std::optional<QString>)> answer) {
    // Looked up now, not when the answer is delivered: a handler changed in between does not alter
    // this answer. A scheme without a handler gives nullopt.
    std::optional<QString> path;
    if (auto it = defaultHandlers.find(scheme); it != defaultHandlers.end())
        path = it->second;
    m_scheduler->post([answer = std::move(answer), path] { answer(path); });
}

void SimWorkspace::desktopPicture(const Screen& screen, std::function<void(QImage)> answer) {
    const auto it = desktopPictures.find(screen.id);
    const QImage picture = it == desktopPictures.end() ? QImage() : it->second;
    m_scheduler->post([answer = std::move(answer), picture] { answer(picture); });
}

std::vector<QString> SimWorkspace::applicationsForScheme(const QString& scheme) const {
    std::vector<QString> paths;
    for (const App& app : catalogue) {
        if (app.schemes.contains(scheme))
            paths.push_back(app.path);
    }
    return paths;
}

std::vector<QString> SimWorkspace::menuApplications() const {
    std::vector<QString> paths;
    for (const App& app : catalogue)
        paths.push_back(app.path);
    return paths;
}

std::vector<QString> SimWorkspace::applicationsForContentType(const QString& mimeType) const {
    std::vector<QString> paths;
    for (const App& app : catalogue) {
        if (app.contentTypes.contains(mimeType))
            paths.push_back(app.path);
    }
    return paths;
}

bool SimWorkspace::isSystemApplication(const QString& appPath) const {
    const App* a = app(appPath);
    // An unknown path also gives false, so false alone does not mean the application is the user's
    // own.
    return a && !a->userOnly;
}

std::vector<QString> SimWorkspace::userWebBrowsers() const {
    std::vector<QString> paths;
    for (const App& app : catalogue) {
        const bool browser = app.schemes.contains("http") || app.schemes.contains("https") ||
                             app.categories.contains("WebBrowser");
        // The other catalogue lists do not look at programMissing, so applicationsForScheme() can
        // name an application that is dropped here.
        if (app.userOnly && browser && !app.programMissing)
            paths.push_back(app.path);
    }
    return paths;
}

void SimWorkspace::setDefaultApplicationForScheme(const QString& scheme, const QString& appPath,
                                                  std::function<void(Result)> completion) {
    Result result = Result::success();
    // A refused scheme keeps its former handler. Otherwise the handler changes before the
    // completion runs, and the path need not be in the catalogue.
    if (refusedDefaultSchemes.count(scheme))
        result = Result::failure(QString("o esquema %1 foi recusado").arg(scheme));
    else
        defaultHandlers[scheme] = appPath;
    m_scheduler->post([completion = std::move(completion), result] { completion(result); });
}

Result SimWorkspace::installOwnApplication() {
    // A failed install returns before the count, so ownInstalls holds successful calls only.
    if (ownInstallFailure)
        return Result::failure(*ownInstallFailure);
    ++ownInstalls;
    // Installing again must not list the program twice: two calls in a row leave ownInstalls at 2
    // with one entry for ownPath.
    if (!app(ownPath))
        catalogue.push_back({ownPath, "br.com.tavrin.orbel", "Tavrin Orbel", {"http", "https"}});
    return Result::success();
}

std::optional<QString> SimWorkspace::applicationIdentity(const QString& appPath) const {
    if (const App* a = app(appPath))
        return a->identity;
    return std::nullopt;
}

std::optional<QString> SimWorkspace::displayName(const QString& appPath) const {
    if (const App* a = app(appPath))
        return a->name;
    return std::nullopt;
}

void SimWorkspace::openURLs(const QList<QUrl>& urls, const QString& appPath,
                            std::function<void(Result)> completion) {
    record({urls, appPath}, std::move(completion));
}

// The shared end of openURLs() and launch(). An open that fails is reported through the completion
// and is not added to `opens`; an empty completion is allowed, and the open is still recorded.
void SimWorkspace::record(Open open, std::function<void(Result)> completion) {
    Result result = Result::success();
    if (auto it = failingApps.find(open.appPath); it != failingApps.end())
        result = Result::failure(it->second);
    else
        opens.push_back(std::move(open));
    if (completion)
        m_scheduler->post([completion = std::move(completion), result] { completion(result); });
}

void SimWorkspace::launch(const QString& appPath, const QStringList& arguments, const QList<QUrl>& urls,
                          std::function<void(Result)> completion) {
    // The arguments are set even when the list is empty, which tells a launch from a plain open,
    // where they stay nullopt.
    record({urls, appPath, arguments}, std::move(completion));
}

std::optional<QString> SimWorkspace::applicationPath(const QString& identity) const {
    for (const App& app : catalogue) {
        if (app.identity == identity)
            return app.path;
    }
    return std::nullopt;
}

QIcon SimWorkspace::icon(const QString& appPath) const {
    auto it = icons.find(appPath);
    return it != icons.end() ? it->second : QIcon();
}

std::optional<RunningApplication> SimWorkspace::runningApplication(qint64 pid) const {
    for (const RunningApplication& app : running) {
        if (app.pid == pid)
            return app;
    }
    return std::nullopt;
}

std::optional<RunningApplication> SimWorkspace::frontmostApplication() const {
    const auto pid = m_windows->frontmostApplicationPid();
    // A process in front that is missing from `running` gives nullopt, so a test has to fill both
    // the windows' front pid and the running list.
    return pid ? runningApplication(*pid) : std::nullopt;
}

std::vector<RunningApplication> SimWorkspace::runningApplications(const QString& identity) const {
    std::vector<RunningApplication> result;
    for (const RunningApplication& app : running) {
        if (app.identity == identity)
            result.push_back(app);
    }
    return result;
}

void SimWorkspace::terminate(const RunningApplication& application) {
    terminateRequests.push_back(application);
    // A refused quit stays in terminateRequests but changes nothing else, and no observer is told.
    if (refusingToQuit.count(application.identity))
        return;
    // Matched by pid, so other instances of the application keep running. With pids 10 and 11
    // under one identity, ending 10 tells just the launch-and-quit observers; ending 11 then tells
    // the termination observers too.
    std::erase_if(running, [&](const RunningApplication& app) { return app.pid == application.pid; });
    if (runningApplications(application.identity).empty())
        m_scheduler->post([this, identity = application.identity] { m_terminations.notify(identity); });
    m_scheduler->post([this] { m_launchesAndQuits.notify(); });
}

bool SimWorkspace::activate(const RunningApplication& application) {
    // Logged even when the instance is not running and the answer is false. The windows' front
    // process is not touched.
    activations.push_back(application);
    return std::any_of(running.begin(), running.end(),
                       [&](const RunningApplication& app) { return app.pid == application.pid; });
}

Handle SimWorkspace::observeTerminations(const QStringList& identities,
                                         std::function<void(const QString&)> observer) {
    // The table notifies its observers of every identity, so the filter sits in this wrapper; an
    // empty list of identities hears nothing.
    return m_terminations.add([identities, observer = std::move(observer)](const QString& identity) {
        if (identities.contains(identity))
            observer(identity);
    });
}

Handle SimWorkspace::observeApplicationChanges(std::function<void()> observer) {
    return m_applicationChanges->add(std::move(observer));
}

void SimWorkspace::applicationsChanged() {
    // The task holds its own share of the observer table, which therefore stays alive until the
    // notice has run.
    m_scheduler->post([changes = m_applicationChanges] { changes->notify(); });
}

void SimWorkspace::quit(const QString& identity) {
    // Takes away all instances of the identity at once, without consulting refusingToQuit or
    // logging a request.
    std::erase_if(running, [&](const RunningApplication& app) { return app.identity == identity; });
    m_scheduler->post([this, identity] {
        m_terminations.notify(identity);
        m_launchesAndQuits.notify();
    });
}

void SimWorkspace::start(const RunningApplication& application) {
    running.push_back(application);
    m_scheduler->post([this] { m_launchesAndQuits.notify(); });
}

Handle SimWorkspace::observeLaunchesAndQuits(std::function<void()> observer) {
    return m_launchesAndQuits.add(std::move(observer));
}

} // namespace orbel::platform::sim
