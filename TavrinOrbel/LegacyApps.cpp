/*
 * Carries settings and data of replaced applications over to the tools, and answers questions
 * about those applications for the settings pages. importIfNeeded() drives the import: for each
 * tool it runs importSettings() and copyItems(), then records the outcome under a per-tool flag in
 * the standard suite. The App methods keep no state and ask the workspace service on each call, so
 * their answers can change between two calls.
 */
#include "LegacyApps.h"

#include "OrbelCore/Orbel.h"
#include "Platform/FileManager.h"
#include "Platform/FileSystem.h"
#include "Platform/Log.h"
#include "Platform/Preferences.h"
#include "Platform/Services.h"
#include "Platform/Workspace.h"

#include <QFileInfo>

namespace orbel {

namespace {

QString importedKey(const QString& toolId) {
    return "imported." + toolId;
}

platform::FileSystem& files() {
    return platform::service<platform::FileSystem>();
}
void log(const QString& message) {
    platform::service<platform::Log>().info(platform::kProductCategory, message);
}

} // namespace

// The flag has three states. Nothing stored means never tried, false means one attempt left
// something undone, and true means finished or given up. Since the flag is written after the work,
// an import interrupted by the process ending before that is treated as a first attempt at the
// next launch.
void LegacyApps::importIfNeeded(platform::PreferenceSuite& standard, const std::vector<ToolInfo>& tools) {
    for (const ToolInfo& info : tools) {
        const QString key = importedKey(info.id);
        if (standard.boolValue(key))
            continue;
        // A stored false marks an import that stopped halfway: it is finished once, then given up,
        // so that a copy that keeps failing never goes on filling a folder the user uses since.
        const bool resuming = standard.hasStoredValue(key);
        // A tool without a former domain counts as imported. The logging below relies on this: the
        // result can be false only when the domain is set, so dereferencing it there is valid.
        const bool settingsImported = !info.legacyDefaultsDomain || importSettings(info);
        QStringList notCopied;
        if (info.legacyDataFolder)
            notCopied = copyItems(*info.legacyDataFolder, *info.legacyDataFolder, resuming);
        const bool complete = settingsImported && notCopied.isEmpty();
        if (resuming && !settingsImported)
            log(QString("ajustes de %1 não importados").arg(*info.legacyDefaultsDomain));
        if (resuming && !notCopied.isEmpty())
            log(QString("dados de %1 não copiados: %2")
                    .arg(files().applicationSupportDirectory() + "/" + *info.legacyDataFolder,
                         notCopied.join(", ")));
        // If one item fails on the first run, false is stored; the next launch finds that value,
        // retries as resuming and stores true whether or not the item was copied. A third attempt
        // never happens.
        standard.set(key, complete || resuming);
    }
}

// True means there is nothing left to do, which includes a missing or empty former domain and a
// target that already has settings. Only a target suite that cannot be opened gives false and
// leads to a second attempt.
bool LegacyApps::importSettings(const ToolInfo& info) {
    auto& preferences = platform::service<platform::Preferences>();
    const auto former = preferences.readForeignDomain(*info.legacyDefaultsDomain);
    if (!former || former->isEmpty())
        return true;
    auto target = preferences.suite(Orbel::defaultsDomain(info.id));
    if (!target)
        return false;
    // Checked before writing because replaceAll() works on the whole suite, and settings already
    // made in the tool must win over the old ones.
    if (!target->dictionaryRepresentation().isEmpty())
        return true;
    QVariantMap kept;
    for (auto it = former->begin(); it != former->end(); ++it) {
        // Window positions and status-item state belong to the old application.
        if (it.key().startsWith("NSWindow Frame") || it.key().startsWith("NSStatusItem"))
            continue;
        kept.insert(it.key(), it.value());
    }
    target->replaceAll(kept);
    log(QString("ajustes de %1 importados (%2 chaves)").arg(*info.legacyDefaultsDomain).arg(kept.size()));
    return true;
}

bool LegacyApps::copyData(const QString& sourceName, const QString& targetName) {
    return copyItems(sourceName, targetName, false).isEmpty();
}

// Returns the names that failed, so an empty list means either full success or nothing to copy. A
// source that cannot be listed falls in the second case.
QStringList LegacyApps::copyItems(const QString& sourceName, const QString& targetName, bool resuming) {
    const QString source = files().applicationSupportDirectory() + "/" + sourceName;
    const QString target = Orbel::dataDirectory(targetName);
    const auto items = files().list(source);
    if (!items)
        return {};
    const auto present = files().list(target);
    // On a first attempt a target with anything in it belongs to the user and is left alone. When
    // resuming, the items may come from the earlier attempt, so the copy goes on and the check in
    // the loop skips each name already there.
    if (present && !present->isEmpty() && !resuming)
        return {};

    QStringList notCopied;
    for (const QString& name : *items) {
        const QString destination = target + "/" + name;
        if (files().exists(destination))
            continue; // already copied by an earlier attempt, or the user's own
        // Copy under a temporary name first so a half-copied item never passes for a whole one.
        const QString partial = target + "/." + name + ".importing";
        // Clears what an interrupted attempt may have left under the temporary name. For an item
        // "notes" that is ".notes.importing", which becomes "notes" only after the copy has
        // succeeded.
        files().remove(partial);
        const bool copied =
            files().copyItem(source + "/" + name, partial).ok && files().move(partial, destination).ok;
        if (!copied) {
            files().remove(partial);
            notCopied << name;
        }
    }
    log(QString("dados de %1 copiados para %2").arg(source, target));
    return notCopied;
}

// Gives one entry for each replaced bundle id, in the order of the tools, so a tool that replaces
// two applications appears twice under the same name. Installed or not makes no difference here;
// callers filter.
std::vector<LegacyApps::App> LegacyApps::apps(const std::vector<ToolInfo>& tools) {
    std::vector<App> result;
    for (const ToolInfo& info : tools) {
        for (const QString& bundleId : info.replacesBundleIDs)
            result.push_back({bundleId, info.name});
    }
    return result;
}

void LegacyApps::App::quit() const {
    auto& workspace = platform::service<platform::Workspace>();
    for (const platform::RunningApplication& running : workspace.runningApplications(bundleID))
        workspace.terminate(running);
}

void LegacyApps::App::revealInFinder() const {
    if (const auto path = applicationPath())
        platform::service<platform::FileManager>().revealAndSelect({*path});
}

bool LegacyApps::App::isRunning() const {
    return !platform::service<platform::Workspace>().runningApplications(bundleID).empty();
}

std::optional<QString> LegacyApps::App::applicationPath() const {
    return platform::service<platform::Workspace>().applicationPath(bundleID);
}

QString LegacyApps::App::displayName() const {
    const auto path = applicationPath();
    if (!path)
        return bundleID;
    // Like the file manager: the application's own name, else its file name.
    QString name =
        platform::service<platform::Workspace>().displayName(*path).value_or(QFileInfo(*path).fileName());
    // The file name fallback can carry the extension: "Foo.app" becomes "Foo". If nothing remains,
    // the bundle id is used, so the name shown is not blank.
    name.remove(".app");
    return name.isEmpty() ? bundleID : name;
}

} // namespace orbel
