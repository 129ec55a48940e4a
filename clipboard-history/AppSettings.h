#pragma once

#include "PanelPosition.h"

#include "OrbelCore/KeyCombo.h"

#include <QObject>
#include <QPointF>
#include <QStringList>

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

namespace orbel::ambrix {

// The clipboard tool's settings, read once from its suite and written back at every assignment
// (also of an unchanged value); `changed` tells of real changes only, with the key.
class AppSettings : public QObject {
    Q_OBJECT
public:
    // Shift-Command-V: Shift+Super+V on Linux.
    static constexpr KeyCombo kDefaultHotKey{9, 0x120000};

    explicit AppSettings(AppContext& context);
    explicit AppSettings(std::shared_ptr<platform::PreferenceSuite> suite);

    // Names shown for the default ignored applications when they are not installed.
    static const std::map<QString, QString>& knownAppNames();
    static const QStringList& defaultIgnoredBundleIDs();

    const KeyCombo& hotKey() const { return m_hotKey; }
    bool hotKeyRegistered() const { return m_hotKeyRegistered; }
    int maxItems() const { return m_maxItems; }
    bool autoPaste() const { return m_autoPaste; }
    bool ignoreConcealed() const { return m_ignoreConcealed; }
    const QStringList& ignoredBundleIDs() const { return m_ignoredBundleIDs; }
    PanelPosition panelPosition() const { return m_panelPosition; }
    bool isPaused() const { return m_isPaused; }
    bool hasCompletedOnboarding() const { return m_hasCompletedOnboarding; }
    // Where the user last left the history panel (its top-left corner); read from the suite each time.
    std::optional<QPointF> lastPanelTopLeft() const;

    void setHotKey(const KeyCombo& combo);
    // Kept in memory only: whether the system took the shortcut.
    void setHotKeyRegistered(bool registered);
    void setMaxItems(int maxItems);
    void setAutoPaste(bool on);
    void setIgnoreConcealed(bool on);
    void setIgnoredBundleIDs(const QStringList& ids);
    void setPanelPosition(PanelPosition position);
    void setPaused(bool paused);
    void setHasCompletedOnboarding(bool completed);
    void setLastPanelTopLeft(const QPointF& topLeft);

    // Run after every assignment of the hot key, or of the limit, changed or not.
    std::function<void()> onHotKeyChange;
    std::function<void()> onMaxItemsChange;

signals:
    void changed(const QString& key);

private:
    template <typename T> void assign(T& field, const T& value, const char* key, const QVariant& stored);

    std::shared_ptr<platform::PreferenceSuite> m_suite;
    KeyCombo m_hotKey = kDefaultHotKey;
    bool m_hotKeyRegistered = true;
    int m_maxItems = 0;
    bool m_autoPaste = true;
    bool m_ignoreConcealed = true;
    QStringList m_ignoredBundleIDs;
    PanelPosition m_panelPosition = PanelPosition::caret;
    bool m_isPaused = false;
    bool m_hasCompletedOnboarding = false;
};

} // namespace orbel::ambrix
