#pragma once

#include "OrbelCore/KeyCombo.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace orbel {
class AppContext;
}

namespace orbel::platform {
class PreferenceSuite;
}

namespace orbel::newfile {

// The new-file tool's settings, written through to its suite "newfile" as they are set.
class NewFileSettings : public QObject {
    Q_OBJECT
public:
    // Ctrl+Alt+N.
    static const KeyCombo kDefaultHotKey;

    explicit NewFileSettings(AppContext& context);

    const std::shared_ptr<platform::PreferenceSuite>& defaults() const { return m_defaults; }

    const std::optional<KeyCombo>& hotKey() const { return m_hotKey; }
    // Stores the shortcut (none as "none") and tells onHotKeyChange, also when it is unchanged.
    void setHotKey(const std::optional<KeyCombo>& combo);
    // The stored shortcut could not be read and was kept aside ("unreadableHotKey"); cleared when a
    // shortcut is set.
    bool hotKeySetAside() const { return m_hotKeySetAside; }
    // The system refused the shortcut; in memory only.
    bool hotKeyFailed() const { return m_hotKeyFailed; }
    void setHotKeyFailed(bool failed);
    bool renameAfterCreate() const { return m_renameAfterCreate; }
    void setRenameAfterCreate(bool on);
    bool openAfterCreate() const { return m_openAfterCreate; }
    void setOpenAfterCreate(bool on);

    // Creations per template file name; counts only grow, and stop at the largest number.
    const std::map<QString, qint64>& useCounts() const { return m_useCounts; }
    qint64 useCount(const QString& fileName) const;
    void noteUsed(const QString& fileName);

    std::function<void()> onHotKeyChange;

signals:
    // The key of the setting that changed ("hotKey", "hotKeyFailed", "useCounts"...).
    void changed(const QString& key);

private:
    void storeBool(const QString& key, bool& field, bool value);

    std::shared_ptr<platform::PreferenceSuite> m_defaults;
    std::optional<KeyCombo> m_hotKey;
    bool m_hotKeyFailed = false;
    bool m_hotKeySetAside = false;
    bool m_renameAfterCreate = true;
    bool m_openAfterCreate = false;
    std::map<QString, qint64> m_useCounts;
};

} // namespace orbel::newfile
