#pragma once

#include "SettingTable.h"
#include "VistrelInfo.h"
#include "VistrelKit/Editor/EditDocument.h"
#include "VistrelKit/Editor/ExportOptions.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <type_traits>

namespace orbel {
class AppContext;
}

namespace orbel::vistrel {

// The screenshot tool's settings, kept in its preferences suite. Values are read once, when the
// object is made (with registered defaults, clamps and fallbacks); from then on the object is the
// only source of the settings: a value changed in the suite by anyone else is not seen, and is
// overwritten at the next assignment. Main thread only.
//
// Settings are read through values() (or get) and assigned through set with their descriptor from
// SettingTable.h: settings.set(setting::varalMaxItems, 12). Every assignment stores the value,
// writes it to the suite at once (also when it is unchanged), signals `changed` with the key only
// when it differs, then calls the setting's hook. No clamp applies on assignment: an out-of-range
// value is kept and written, and clamped at the next start.
class AppSettings : public QObject {
    Q_OBJECT
public:
    // Reads the tool's suite (the standard suite when it cannot be opened). The program's one
    // instance is the context's: context.model<AppSettings>().
    explicit AppSettings(AppContext& context, QObject* parent = nullptr);

    // The tool's suite; the take-over of the desktop's shortcuts keeps its backup there too.
    const std::shared_ptr<platform::PreferenceSuite>& defaults() const { return m_defaults; }

    const SettingsValues& values() const { return m_values; }
    template <typename T> const T& get(const Setting<T>& setting) const { return m_values.*setting.field; }
    template <typename T> void set(const Setting<T>& setting, std::type_identity_t<T> value);

    // Gives the action the shortcut (nullopt removes the action's own), taking it from every other
    // action that had it, and assigns the map once.
    void setShortcut(const std::optional<Shortcut>& shortcut, CaptureAction action);

    // Switches the desktop's screenshot shortcuts off, keeping a backup of them (only the first
    // take-over's is kept), and gives their combinations to the tool's actions.
    void takeOverSystemShortcuts();
    // The actions' shortcuts once the desktop's `system` ones are taken over.
    ShortcutMap shortcutsAfterTakeOver(const ShortcutMap& system) const;
    // Puts back what the take-over switched off and moves the tool's actions off every combination
    // the desktop uses again, to their built-in shortcuts where no other action holds those.
    void giveBackSystemShortcuts();

    // The actions whose key shortcut the desktop refused at the last registration; not stored.
    const std::set<CaptureAction>& failedShortcuts() const { return m_failedShortcuts; }
    void setFailedShortcuts(std::set<CaptureAction> actions);

    // Called after every assignment of the shortcut map, changed or not.
    void setOnShortcutsChange(std::function<void()> hook) { m_onShortcutsChange = std::move(hook); }
    // Called after every assignment of a setting of the varal strip or the file shelf.
    void setOnVaralChange(std::function<void()> hook) { m_onVaralChange = std::move(hook); }

    // The options of an export: the document's own output scale when it has one, else the setting.
    ExportOptions exportOptions() const;
    ExportOptions exportOptions(const EditDocument& document) const;
    // The options a document's own output scale overrides, wherever the base options came from.
    static ExportOptions withDocument(ExportOptions options, const EditDocument& document);

signals:
    // A setting's key, or "failedShortcuts", after its value changed.
    void changed(const QString& key);

private:
    void registerDefaults();
    void finishAssignment(const char* key, bool changed, SettingHook hook);

    std::shared_ptr<platform::PreferenceSuite> m_defaults;
    SettingsValues m_values;
    std::set<CaptureAction> m_failedShortcuts;
    std::function<void()> m_onShortcutsChange;
    std::function<void()> m_onVaralChange;
};

template <typename T> void AppSettings::set(const Setting<T>& setting, std::type_identity_t<T> value) {
    T& field = m_values.*setting.field;
    const bool changed = !(field == value);
    field = std::move(value);
    // A value that cannot be encoded leaves the stored one in place.
    if (const auto stored = storedForm(field))
        m_defaults->set(setting.key, *stored);
    finishAssignment(setting.key, changed, setting.hook);
}

} // namespace orbel::vistrel
