#pragma once

#include "DragModifiers.h"
#include "WindowLayout.h"

#include "OrbelCore/Binding.h"
#include "OrbelCore/HotKeyCenter.h"
#include "OrbelCore/KeyCombo.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace orbel {
class AppContext;
}

namespace orbel::platform {
class PreferenceSuite;
}

namespace orbel::windows {

// The window tool's settings, kept in its suite: one shortcut per layout under
// "hotKey.<layout>", the drag settings and the gap. Every assignment is written at once;
// `changed` fires only when a value really changes, while the tool's callbacks run on every
// assignment of what they follow. Main thread only.
class WindowsModel : public QObject {
    Q_OBJECT
public:
    using HotKeys = std::map<WindowLayout, std::optional<KeyCombo>>;

    // The program's one instance is context.model<WindowsModel>().
    explicit WindowsModel(AppContext& context, QObject* parent = nullptr);

    static std::optional<KeyCombo> defaultHotKey(WindowLayout layout);
    // The same key with other modifiers, in the order to try them where the desktop or another
    // tool of ours holds the default: Super+Alt, Ctrl+Super, Super+Alt+Shift (none of them an
    // editing key of programs).
    static std::vector<KeyCombo> alternativeHotKeys(WindowLayout layout);
    static QString hotKeyKey(WindowLayout layout);

    // An entry for every layout; an entry may hold no shortcut.
    const HotKeys& hotKeys() const { return m_hotKeys; }
    std::optional<KeyCombo> hotKey(WindowLayout layout) const;
    // Reads the layout's shortcut; writing stores it ("none" for no shortcut) and re-registers.
    Binding<std::optional<KeyCombo>> binding(WindowLayout layout);

    // The layouts whose shortcut the desktop refused at the last registration; never stored.
    const std::set<WindowLayout>& failedHotKeys() const { return m_failedHotKeys; }
    // With, for refused layouts, a free combination to offer instead.
    const std::map<WindowLayout, KeyCombo>& offeredHotKeys() const { return m_offeredHotKeys; }
    void setFailedHotKeys(std::set<WindowLayout> failed, std::map<WindowLayout, KeyCombo> offers = {});

    // Whether the layout's shortcut was ever stored: by the user, or in place of a refused default.
    bool hasStoredHotKey(WindowLayout layout) const;
    // The default the desktop held when another combination was chosen in its place.
    std::optional<KeyCombo> replacedDefault(WindowLayout layout) const;
    // Who held that default.
    HotKeyCenter::Holder replacedDefaultHolder(WindowLayout layout) const;
    // Stores `combo` for the layout in place of its default, which `holder` holds; registers
    // nothing (the tool has just taken it).
    void replaceDefault(WindowLayout layout, const KeyCombo& combo, HotKeyCenter::Holder holder);

    bool dragEnabled() const { return m_dragEnabled; }
    void setDragEnabled(bool enabled);
    bool resizeWithRightButton() const { return m_resizeWithRightButton; }
    void setResizeWithRightButton(bool enabled);
    DragModifiers dragModifiers() const { return m_dragModifiers; }
    void setDragModifiers(DragModifiers modifiers);
    // The largest gap the settings offer; a larger one stored or asked for is cut to it.
    static constexpr int kMaxGap = 16;
    // Pixels between snapped windows and from the screen's edges, 0 to kMaxGap.
    int gap() const { return m_gap; }
    void setGap(int gap);

    std::function<void()> onHotKeysChange;
    std::function<void()> onDragChange;

signals:
    void changed();

private:
    template <typename T> void assign(T& field, const T& value, const QString& key, const QVariant& stored);
    void dragChanged();

    std::shared_ptr<platform::PreferenceSuite> m_defaults;
    HotKeys m_hotKeys;
    std::set<WindowLayout> m_failedHotKeys;
    std::map<WindowLayout, KeyCombo> m_offeredHotKeys;
    std::map<WindowLayout, KeyCombo> m_replacedDefaults;
    std::map<WindowLayout, HotKeyCenter::Holder> m_replacedHolders;
    bool m_dragEnabled = true;
    bool m_resizeWithRightButton = true;
    DragModifiers m_dragModifiers = DragModifiers::controlOption;
    int m_gap = 0;
};

} // namespace orbel::windows
