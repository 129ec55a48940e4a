/*
 * Ejects a volume and, when that fails, helps the user free it. The unmount result leads to a
 * short announcement, to an alert about the disk service, or to an lsof run whose processes are
 * named in an alert. If the user agrees, the applications still running are asked to quit, a timer
 * waits for them, and the whole eject starts again, which may end in another alert. Callbacks
 * share a flag that the destructor clears.
 */
#include "Ejector.h"

#include "Platform/AppInfo.h"
#include "Platform/Application.h"
#include "Platform/Processes.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"
#include "Platform/Volumes.h"

#include <QMessageBox>
#include <QPushButton>

namespace orbel::halvex {

namespace {

constexpr double kEjectedToastSeconds = 1.6;

// The same program still runs under the pid: pids are reused, so the identity must match too.
bool stillRuns(const platform::RunningApplication& app) {
    const auto now = platform::service<platform::Workspace>().runningApplication(app.pid);
    return now && now->identity == app.identity;
}

} // namespace

Ejector::Ejector(Announce announce, AlertPresenter presenter)
    : m_announce(std::move(announce)), m_present(std::move(presenter)) {}

Ejector::~Ejector() {
    *m_alive = false;
}

void Ejector::eject(const VolumeInfo& volume) {
    platform::service<platform::Volumes>().unmountAndEject(volume.id, [this, alive = m_alive, volume](
                                                                          const platform::Result& result) {
        if (!*alive)
            return;
        if (result.ok) {
            m_announce(volume.name + " ejetado", "eject.fill", kEjectedToastSeconds);
            return;
        }
        // No one was asked whether the disk is in use: no process is blamed.
        if (result.code == platform::Volumes::kServiceNotAnswering) {
            m_present(serviceAlert(volume.name));
            return;
        }
        findBlockers(volume, [this, alive, volume, error = result.message](std::vector<Blocker> blockers) {
            if (*alive)
                explain(volume, blockers, error);
        });
    });
}

// Runs lsof with `+f --`, which makes it treat the path as a file system and report files open
// anywhere on it. `volume.id` serves as that path.
void Ejector::findBlockers(const VolumeInfo& volume, std::function<void(std::vector<Blocker>)> done) {
    const qint64 ownPid = platform::service<platform::AppInfo>().processId();
    // A hung lsof (a dead network mount) is killed at the deadline; what it wrote is not trusted.
    platform::service<platform::Processes>().run(
        "lsof", {"-F", "pcn", "+f", "--", volume.id}, platform::Duration(kLsofDeadlineSeconds),
        [done = std::move(done), ownPid](const platform::ProcessOutput& output) {
            // An empty list is still an answer: the alert then says that the user of the disk is
            // unknown and adds the system's error.
            if (!output.started || output.timedOut)
                done({});
            else
                done(parseLsofOutput(output.standardOutput, ownPid));
        });
}

void Ejector::explain(const VolumeInfo& volume, const std::vector<Blocker>& blockers, const QString& error) {
    auto& workspace = platform::service<platform::Workspace>();
    std::vector<BlockerLine> lines;
    std::vector<platform::RunningApplication> quittable;
    QStringList quittableNames;
    for (const Blocker& blocker : blockers) {
        const auto app = workspace.runningApplication(blocker.pid);
        // Only installed applications are offered; helpers and daemons are only named.
        const bool isApplication = app && !app->identity.isEmpty();
        const QString name = isApplication && !app->name.isEmpty() ? app->name : blocker.command;
        lines.push_back({name, blocker.files});
        // Both lists grow together, so the names offered in the alert match the applications that
        // may later be asked to quit.
        if (isApplication) {
            quittable.push_back(*app);
            quittableNames << name;
        }
    }
    const EjectAlert alert = ejectAlert(volume.name, lines, quittableNames, error);
    platform::service<platform::Application>().activateSelf();
    const int answer = m_present(alert);
    // Index 0 means agreement only when something was offered; with nothing to quit, the same
    // index is the plain OK button.
    if (!*m_alive || answer != 0 || quittable.empty())
        return;
    std::vector<platform::RunningApplication> asked;
    for (const platform::RunningApplication& app : quittable) {
        // The alert waited on the user; the pid may belong to another program by now.
        if (!stillRuns(app))
            continue;
        platform::service<platform::Workspace>().terminate(app);
        asked.push_back(app);
    }
    // If every application had already gone, `asked` is empty and the first check retries.
    retryWhenGone(volume, std::move(asked));
}

void Ejector::retryWhenGone(const VolumeInfo& volume, std::vector<platform::RunningApplication> quitting) {
    auto timer = std::make_shared<platform::Handle>();
    // The list keeps the handle alive, while the callback has only a weak pointer: a strong one
    // would make the handle own itself through its function.
    m_retries.push_back(timer);
    auto checks = std::make_shared<int>(0);
    *timer = platform::service<platform::Scheduler>().every(
        platform::Duration(kRetryCheckSeconds),
        [this, alive = m_alive, volume, quitting = std::move(quitting), checks, weak = std::weak_ptr(timer)] {
            if (!*alive)
                return;
            ++*checks;
            const bool allGone = std::none_of(quitting.begin(), quitting.end(), stillRuns);
            // Waits while some still run, up to kRetryChecks firings; at that last one the eject
            // is tried regardless.
            if (!allGone && *checks < kRetryChecks)
                return;
            // Releasing the timer drops this very function: keep what the retry needs first.
            Ejector* self = this;
            const VolumeInfo target = volume;
            if (auto held = weak.lock()) {
                // `held` keeps the handle alive between its removal from the list and its release.
                std::erase(self->m_retries, held);
                held->release();
            }
            self->eject(target);
        });
}

// Returns the index of the clicked button, or -1 if it is none of them. The list must not be
// empty, as front() is taken; both alert builders give at least one button.
int Ejector::showAlert(const EjectAlert& alert) {
    QMessageBox box(QMessageBox::Warning, alert.message, alert.message);
    box.setInformativeText(alert.informative);
    std::vector<QPushButton*> buttons;
    for (int i = 0; i < alert.buttons.size(); ++i) {
        const auto role = i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
        buttons.push_back(box.addButton(alert.buttons[i], role));
    }
    box.setDefaultButton(buttons.front());
    box.exec();
    const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    return chosen == buttons.end() ? -1 : int(chosen - buttons.begin());
}

} // namespace orbel::halvex
