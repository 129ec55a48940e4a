/*
 * Keeps the settings in memory and in the tool's preference suite, and moves the desktop's
 * screenshot shortcuts to the tool's actions and back. At construction the initial values in
 * memory become the registered defaults, then the fallbacks while the suite is read. Later changes
 * to stored settings go through set, which ends in finishAssignment. Shortcut edits are made on a
 * copy of the map that is assigned whole, so the signal and the hook see one finished change.
 */
#include "AppSettings.h"

#include <algorithm>

#include "OrbelCore/AppContext.h"
#include "Platform/FileSystem.h"
#include "Platform/Log.h"
#include "Platform/ModifierFlags.h"
#include "Platform/Services.h"
#include "SystemScreenshotShortcuts.h"

namespace orbel::vistrel {

namespace {

// Not in the setting table, so it is neither registered nor read at start; only the take-over and
// the give-back touch it.
constexpr char kBackupKey[] = "systemShortcutsBackup";

// Gives the action the shortcut, taking it from every other action.
void assignUniquely(ShortcutMap& map, CaptureAction action, const Shortcut& shortcut) {
    std::erase_if(map, [&](const auto& entry) { return entry.first != action && entry.second == shortcut; });
    map.insert_or_assign(action, shortcut);
}

// Not created here: whoever saves makes the folder when it needs it.
QString defaultSaveFolder() {
    // With no known pictures directory the path starts with a literal "~", which is not expanded
    // here.
    const QString pictures = platform::service<platform::FileSystem>().picturesDirectory();
    return pictures.isEmpty() ? QStringLiteral("~/Pictures/Vistrel") : pictures + QStringLiteral("/Vistrel");
}

} // namespace

// The order matters: the save folder is filled in first so that it gets registered too, and the
// defaults are registered before reading because Booleans and numbers take an absent key's value
// from the suite, not from the field.
AppSettings::AppSettings(AppContext& context, QObject* parent)
    : QObject(parent), m_defaults(context.defaults(kToolId)) {
    m_values.saveFolderPath = defaultSaveFolder();
    registerDefaults();
    setting::forEach([this](const auto& each) { readSetting(each, *m_defaults, m_values); });
}

void AppSettings::registerDefaults() {
    // Registered values live in memory only; an absent key reads them.
    QVariantMap registered;
    // m_values still holds its initial values here; after reading, this would register the user's
    // stored values as defaults.
    setting::forEach([&](const auto& each) {
        if (!each.registered)
            return;
        if (const auto stored = storedForm(m_values.*each.field))
            registered.insert(each.key, *stored);
    });
    m_defaults->registerDefaults(registered);
}

// The last step of every set, once the field and the suite are written. The signal goes out before
// the hook, and the hook runs even when nothing changed.
void AppSettings::finishAssignment(const char* key, bool changed, SettingHook hook) {
    if (changed)
        emit this->changed(QString::fromLatin1(key));
    const std::function<void()>* call = hook == SettingHook::shortcuts ? &m_onShortcutsChange
                                        : hook == SettingHook::varal   ? &m_onVaralChange
                                                                       : nullptr;
    if (call && *call)
        (*call)();
}

// If area holds a combination and screen is given the same one, area is left with no shortcut at
// all.
void AppSettings::setShortcut(const std::optional<Shortcut>& shortcut, CaptureAction action) {
    ShortcutMap map = m_values.shortcuts;
    if (shortcut) {
        std::erase_if(map,
                      [&](const auto& entry) { return entry.first != action && entry.second == *shortcut; });
        map.insert_or_assign(action, *shortcut);
    } else {
        map.erase(action);
    }
    set(setting::shortcuts, std::move(map));
}

void AppSettings::takeOverSystemShortcuts() {
    // Read before disable changes the desktop's shortcuts, since these combinations are what the
    // actions receive below.
    const ShortcutMap system = SystemScreenshotShortcuts::currentSystemShortcuts();
    const auto backup = SystemScreenshotShortcuts::disable();
    // The first backup is kept: it alone knows the state before the tool changed anything.
    if (!m_defaults->data(kBackupKey) && backup)
        m_defaults->set(kBackupKey, *backup);

    set(setting::tookOverSystemShortcuts, true);
    set(setting::shortcuts, shortcutsAfterTakeOver(system));
}

// Only computes the map; nothing is stored. The system's combinations are assigned one by one,
// each replacing the action's own and leaving any other action that held it without one.
ShortcutMap AppSettings::shortcutsAfterTakeOver(const ShortcutMap& system) const {
    ShortcutMap map = m_values.shortcuts;
    for (const auto& [action, shortcut] : system)
        assignUniquely(map, action, shortcut);
    // The desktop's element key is free once taken over; where the desktop has none, the action
    // keeps its own, which a give-back would never return.
    const std::optional<Shortcut> elementKey = SystemScreenshotShortcuts::elementHotKey();
    if (!elementKey || system.contains(CaptureAction::element))
        return map;
    // An element key already held by some action stays with it, so the element action keeps what
    // it has instead of taking the key away.
    const bool elementKeyUsed =
        std::any_of(map.begin(), map.end(), [&](const auto& entry) { return entry.second == *elementKey; });
    if (!elementKeyUsed)
        map.insert_or_assign(CaptureAction::element, *elementKey);
    return map;
}

void AppSettings::giveBackSystemShortcuts() {
    // A failed restore is only logged; the steps below run either way.
    if (!SystemScreenshotShortcuts::restore(m_defaults->data(kBackupKey)))
        platform::service<platform::Log>().error(
            QStringLiteral("Vistrel"),
            QStringLiteral("sem cópia dos atalhos de captura do sistema; eles ficam como estão"));
    // With the backup gone, the next take-over can store a fresh one.
    m_defaults->remove(kBackupKey);
    set(setting::tookOverSystemShortcuts, false);

    // The loop walks the stored map while the edits go to the copy, because erasing from the map
    // being walked could invalidate the iterator.
    ShortcutMap map = m_values.shortcuts;
    for (const auto& [action, shortcut] : m_values.shortcuts) {
        if (!SystemScreenshotShortcuts::conflictingEntry(shortcut))
            continue;
        // An action with no built-in shortcut loses its conflicting one and ends up without any.
        const auto builtIn = Shortcut::appDefaults().find(action);
        if (builtIn != Shortcut::appDefaults().end())
            assignUniquely(map, action, builtIn->second);
        else
            map.erase(action);
    }
    set(setting::shortcuts, std::move(map));
}

// An equal set returns early, so a repeated registration with the same outcome signals nothing.
void AppSettings::setFailedShortcuts(std::set<CaptureAction> actions) {
    if (actions == m_failedShortcuts)
        return;
    m_failedShortcuts = std::move(actions);
    emit changed(QStringLiteral("failedShortcuts"));
}

ExportOptions AppSettings::exportOptions() const {
    ExportOptions options;
    options.outputScale = m_values.outputScale;
    // 0 or less sets no limit here: the option keeps the value ExportOptions gives it.
    if (m_values.maxLongEdge >= 1)
        options.maxLongEdge = m_values.maxLongEdge;
    options.format = m_values.format;
    options.jpegQuality = m_values.jpegQuality;
    return options;
}

ExportOptions AppSettings::exportOptions(const EditDocument& document) const {
    return withDocument(exportOptions(), document);
}

// Works on its own copy of the options and replaces the scale alone; format, quality and longest
// edge pass through.
ExportOptions AppSettings::withDocument(ExportOptions options, const EditDocument& document) {
    if (document.outputScale)
        options.outputScale = *document.outputScale;
    return options;
}

} // namespace orbel::vistrel
