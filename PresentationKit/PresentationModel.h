#pragma once

#include "OrbelCore/KeyCombo.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace orbel {
class AppContext;
}

namespace orbel::platform {
class PreferenceSuite;
}

namespace orbel::presentation {

// The presentation tool's settings, kept in its suite "presentation", and its run-time flags.
// The display settings, zoom and size are written on every assignment and call `onChange`; the
// shortcuts call `onHotKeyChange`; the run-time flags are never stored. `changed` fires when a
// value really changes. Main thread only.
class PresentationModel : public QObject {
    Q_OBJECT
public:
    // What the settings page offers; stored values outside are brought inside on load.
    static constexpr double kMinZoom = 2.0;
    static constexpr double kMaxZoom = 4.0;
    static constexpr double kMinLoupeSize = 200.0;
    static constexpr double kMaxLoupeSize = 400.0;

    // Ctrl+Alt+A and Ctrl+Alt+Z (key codes of the A and Z positions).
    static KeyCombo defaultToggle();
    static KeyCombo defaultLoupe();

    // The program's one instance is context.model<PresentationModel>().
    explicit PresentationModel(AppContext& context, QObject* parent = nullptr);

    bool active() const { return m_active; }
    void setActive(bool active);
    bool loupeOn() const { return m_loupeOn; }
    void setLoupeOn(bool on);
    bool tapFailed() const { return m_tapFailed; }
    void setTapFailed(bool failed);
    bool toggleFailed() const { return m_toggleFailed; }
    void setToggleFailed(bool failed);
    bool loupeFailed() const { return m_loupeFailed; }
    void setLoupeFailed(bool failed);

    bool showKeys() const { return m_showKeys; }
    void setShowKeys(bool on);
    bool onlyShortcuts() const { return m_onlyShortcuts; }
    void setOnlyShortcuts(bool on);
    bool showClicks() const { return m_showClicks; }
    void setShowClicks(bool on);
    bool showHalo() const { return m_showHalo; }
    void setShowHalo(bool on);
    bool hideDesktop() const { return m_hideDesktop; }
    void setHideDesktop(bool on);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // The loupe's diameter in points.
    double loupeSize() const { return m_loupeSize; }
    void setLoupeSize(double size);

    const std::optional<KeyCombo>& toggleHotKey() const { return m_toggleHotKey; }
    void setToggleHotKey(const std::optional<KeyCombo>& combo);
    const std::optional<KeyCombo>& loupeHotKey() const { return m_loupeHotKey; }
    void setLoupeHotKey(const std::optional<KeyCombo>& combo);

    std::function<void()> onChange;
    std::function<void()> onHotKeyChange;

signals:
    void changed();

private:
    template <typename T> void setFlag(T& field, T value);
    void setStored(bool& field, bool value, const char* key);
    void setStored(double& field, double value, const char* key);
    void setShortcut(std::optional<KeyCombo>& field, const std::optional<KeyCombo>& combo, const char* key);
    void applied();

    std::shared_ptr<platform::PreferenceSuite> m_defaults;
    bool m_active = false;
    bool m_loupeOn = false;
    bool m_tapFailed = false;
    bool m_toggleFailed = false;
    bool m_loupeFailed = false;
    bool m_showKeys = true;
    bool m_onlyShortcuts = true;
    bool m_showClicks = true;
    bool m_showHalo = false;
    bool m_hideDesktop = false;
    double m_zoom = 2.0;
    double m_loupeSize = 280.0;
    std::optional<KeyCombo> m_toggleHotKey;
    std::optional<KeyCombo> m_loupeHotKey;
};

} // namespace orbel::presentation
