#pragma once

#include "PickedColor.h"

#include "OrbelCore/KeyCombo.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orbel {
class AppContext;
}

namespace orbel::platform {
class PreferenceSuite;
}

namespace orbel::colorpicker {

// The colour picker's settings and its recent colours, written through to its suite
// "colorpicker" as they are set.
class ColorPickerModel : public QObject {
    Q_OBJECT
public:
    // Ctrl+Alt+P.
    static const KeyCombo kDefaultHotKey;
    // The recent colours the model writes; a longer stored list is kept until the next add.
    static constexpr std::size_t kRecentLimit = 16;

    explicit ColorPickerModel(AppContext& context);

    const std::shared_ptr<platform::PreferenceSuite>& defaults() const { return m_defaults; }

    const std::optional<KeyCombo>& hotKey() const { return m_hotKey; }
    // Stores the shortcut (none as "none") and tells onHotKeyChange, also when it is unchanged.
    void setHotKey(const std::optional<KeyCombo>& combo);
    // The system refused the shortcut; in memory only.
    bool hotKeyFailed() const { return m_hotKeyFailed; }
    void setHotKeyFailed(bool failed);
    ColorFormat format() const { return m_format; }
    void setFormat(ColorFormat format);
    bool lowercaseHex() const { return m_lowercaseHex; }
    void setLowercaseHex(bool on);
    bool showToast() const { return m_showToast; }
    void setShowToast(bool on);

    // Newest first.
    const std::vector<PickedColor>& recent() const { return m_recent; }
    // Puts the colour first, dropping any older entry with its HEX text, keeps at most 16 and saves.
    void add(const PickedColor& color);
    // Drops every entry with the colour's HEX text and saves.
    void remove(const PickedColor& color);
    void clear();

    // The colour as the chosen format writes it.
    QString text(const PickedColor& color) const { return color.formatted(m_format, m_lowercaseHex); }

    std::function<void()> onHotKeyChange;

signals:
    // The key of the setting that changed ("hotKey", "hotKeyFailed", "format", "recent"...).
    void changed(const QString& key);

private:
    void storeBool(const QString& key, bool& field, bool value);
    void saveRecent();

    std::shared_ptr<platform::PreferenceSuite> m_defaults;
    std::optional<KeyCombo> m_hotKey;
    bool m_hotKeyFailed = false;
    ColorFormat m_format = ColorFormat::hex;
    bool m_lowercaseHex = false;
    bool m_showToast = true;
    std::vector<PickedColor> m_recent;
};

} // namespace orbel::colorpicker
