/*
 * Holds the window tool's settings in memory and mirrors them to its preference suite. The
 * constructor reads them once, with a default to fall back on; later reads come from the members,
 * except hasStoredHotKey, which asks the suite. A setter updates the member, writes the suite,
 * emits changed when the value differs and then runs the tool's callback where there is one. A
 * refused default goes another way: replaceDefault stores the substitute beside a note of the
 * default and its holder, and a later choice through binding clears that note.
 */
#include "WindowsModel.h"

#include "WindowsInfo.h"

#include "OrbelCore/AppContext.h"
#include "Platform/Preferences.h"

#include <algorithm>

namespace orbel::windows {

namespace {

constexpr char kDragEnabled[] = "dragEnabled";
constexpr char kResizeWithRightButton[] = "resizeWithRightButton";
constexpr char kDragModifiers[] = "dragModifiers";
constexpr char kGap[] = "gap";

// The refused default has a key of its own because hotKey.<layout> already holds the substitute.
// For leftHalf the two are hotKeyReplaced.leftHalf and hotKey.leftHalf.
QString replacedKey(WindowLayout layout) {
    return "hotKeyReplaced." + rawValue(layout);
}

QString holderKey(WindowLayout layout) {
    return "hotKeyReplacedBy." + rawValue(layout);
}

// A boolean stored as anything else counts as not stored.
bool loadBool(const platform::PreferenceSuite& suite, const QString& key) {
    // With nothing stored the answer is true, so both drag switches start on; a stored false is
    // kept.
    return suite.isBool(key) ? suite.boolValue(key) : true;
}

int loadGap(const platform::PreferenceSuite& suite) {
    const QVariant stored = suite.object(kGap);
    // Integer types alone are accepted, so a stored text or fraction gives 0. The clamp works on
    // 64 bits before the cast to int: 40 becomes 16 and -3 becomes 0.
    switch (stored.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Anything wider than the settings offer would push windows off the screen.
        return static_cast<int>(std::clamp<qint64>(stored.toLongLong(), 0, WindowsModel::kMaxGap));
    default:
        return 0;
    }
}

} // namespace

WindowsModel::WindowsModel(AppContext& context, QObject* parent)
    : QObject(parent), m_defaults(context.defaults(kToolId)) {
    for (WindowLayout layout : allCases<WindowLayout>())
        m_hotKeys[layout] = KeyCombo::load(*m_defaults, hotKeyKey(layout), defaultHotKey(layout));
    m_dragEnabled = loadBool(*m_defaults, kDragEnabled);
    m_resizeWithRightButton = loadBool(*m_defaults, kResizeWithRightButton);
    // A stored name that matches no case falls back to controlOption, the same value the member
    // starts with.
    m_dragModifiers = enumFromRaw<DragModifiers>(m_defaults->string(kDragModifiers).value_or(QString()))
                          .value_or(DragModifiers::controlOption);
    m_gap = loadGap(*m_defaults);
    // m_replacedDefaults gets an entry only where a refused default was noted, while
    // m_replacedHolders gets one for each layout. The presence of a note is therefore judged by
    // the first map, not the second.
    for (WindowLayout layout : allCases<WindowLayout>()) {
        if (const auto replaced = KeyCombo::load(*m_defaults, replacedKey(layout), std::nullopt))
            m_replacedDefaults.insert_or_assign(layout, *replaced);
        // Noted before holders were told apart: it was the window manager.
        m_replacedHolders[layout] = enumFromRaw<HotKeyCenter::Holder>(
                                        m_defaults->string(holderKey(layout)).value_or(QString()))
                                        .value_or(HotKeyCenter::Holder::windowManager);
    }
}

std::vector<KeyCombo> WindowsModel::alternativeHotKeys(WindowLayout layout) {
    using namespace platform::ModifierFlag;
    const auto combo = defaultHotKey(layout);
    if (!combo)
        return {};
    std::vector<KeyCombo> alternatives;
    for (platform::ModifierFlags modifiers :
         {option | command, control | command, option | command | shift}) {
        // Skips a combination equal to the default, which has just been refused. The defaults
        // below all contain control and option together and none of these three does, so a layout
        // with a default gets all three.
        if (modifiers != combo->modifierFlags())
            alternatives.emplace_back(combo->keyCode, modifiers);
    }
    return alternatives;
}

bool WindowsModel::hasStoredHotKey(WindowLayout layout) const {
    // m_hotKeys can't answer this: it has an entry for each layout, whether that came from the
    // suite or from the default.
    return m_defaults->object(hotKeyKey(layout)).isValid();
}

std::optional<KeyCombo> WindowsModel::replacedDefault(WindowLayout layout) const {
    const auto it = m_replacedDefaults.find(layout);
    return it == m_replacedDefaults.end() ? std::nullopt : std::optional(it->second);
}

HotKeyCenter::Holder WindowsModel::replacedDefaultHolder(WindowLayout layout) const {
    const auto it = m_replacedHolders.find(layout);
    return it == m_replacedHolders.end() ? HotKeyCenter::Holder::windowManager : it->second;
}

void WindowsModel::replaceDefault(WindowLayout layout, const KeyCombo& combo, HotKeyCenter::Holder holder) {
    const auto refused = defaultHotKey(layout);
    m_hotKeys[layout] = combo;
    KeyCombo::save(combo, *m_defaults, hotKeyKey(layout));
    // The note is written before changed is emitted, so a listener finds the new shortcut and the
    // reason for it together. onHotKeysChange is not run, unlike in binding.
    if (refused) {
        m_replacedDefaults.insert_or_assign(layout, *refused);
        KeyCombo::save(*refused, *m_defaults, replacedKey(layout));
        m_replacedHolders[layout] = holder;
        m_defaults->set(holderKey(layout), rawValue(holder));
    }
    emit changed();
}

std::optional<KeyCombo> WindowsModel::defaultHotKey(WindowLayout layout) {
    using namespace platform::ModifierFlag;
    constexpr platform::ModifierFlags ctrlAlt = control | option;
    constexpr platform::ModifierFlags ctrlAltSuper = control | option | command;
    // macOS virtual key codes of the US layout.
    switch (layout) {
    case WindowLayout::leftHalf:
        return KeyCombo(123, ctrlAlt);
    case WindowLayout::rightHalf:
        return KeyCombo(124, ctrlAlt);
    case WindowLayout::topHalf:
        return KeyCombo(126, ctrlAlt);
    case WindowLayout::bottomHalf:
        return KeyCombo(125, ctrlAlt);
    case WindowLayout::maximize:
        return KeyCombo(36, ctrlAlt);
    case WindowLayout::center:
        return KeyCombo(8, ctrlAlt);
    case WindowLayout::firstThird:
        return KeyCombo(2, ctrlAlt);
    case WindowLayout::centerThird:
        return KeyCombo(3, ctrlAlt);
    case WindowLayout::lastThird:
        return KeyCombo(5, ctrlAlt);
    case WindowLayout::firstTwoThirds:
        return KeyCombo(14, ctrlAlt);
    case WindowLayout::lastTwoThirds:
        return KeyCombo(17, ctrlAlt);
    case WindowLayout::topLeft:
        return KeyCombo(32, ctrlAlt);
    case WindowLayout::topRight:
        return KeyCombo(34, ctrlAlt);
    case WindowLayout::bottomLeft:
        return KeyCombo(38, ctrlAlt);
    case WindowLayout::bottomRight:
        return KeyCombo(40, ctrlAlt);
    case WindowLayout::restore:
        return KeyCombo(51, ctrlAlt);
    // The display layouts share key codes 124 and 123 with the right and left halves; the added
    // command modifier is what keeps the combinations distinct.
    case WindowLayout::nextDisplay:
        return KeyCombo(124, ctrlAltSuper);
    case WindowLayout::previousDisplay:
        return KeyCombo(123, ctrlAltSuper);
    }
    return std::nullopt;
}

QString WindowsModel::hotKeyKey(WindowLayout layout) {
    return "hotKey." + rawValue(layout);
}

std::optional<KeyCombo> WindowsModel::hotKey(WindowLayout layout) const {
    const auto it = m_hotKeys.find(layout);
    // No entry and an entry without a shortcut look the same to the caller: both give nullopt.
    return it == m_hotKeys.end() ? std::nullopt : it->second;
}

// Both functions capture this, so a binding must not be used after the model is gone.
Binding<std::optional<KeyCombo>> WindowsModel::binding(WindowLayout layout) {
    return {[this, layout] { return hotKey(layout); },
            [this, layout](const std::optional<KeyCombo>& combo) {
                // Compared before the assignment; afterwards the two would be equal and changed
                // would never fire.
                const bool differs = hotKey(layout) != combo;
                m_hotKeys[layout] = combo;
                KeyCombo::save(combo, *m_defaults, hotKeyKey(layout));
                // The user's own choice: the note about the default goes.
                if (m_replacedDefaults.erase(layout) > 0) {
                    m_defaults->remove(replacedKey(layout));
                    m_defaults->remove(holderKey(layout));
                }
                if (differs)
                    emit changed();
                // Runs last, when the map, the suite and the note are up to date, and also when
                // the same combination is chosen again.
                if (onHotKeysChange)
                    onHotKeysChange();
            }};
}

void WindowsModel::setFailedHotKeys(std::set<WindowLayout> failed, std::map<WindowLayout, KeyCombo> offers) {
    // An identical result emits nothing, which spares listeners a refresh after a registration
    // that changed neither the refusals nor the offers.
    if (failed == m_failedHotKeys && offers == m_offeredHotKeys)
        return;
    m_failedHotKeys = std::move(failed);
    m_offeredHotKeys = std::move(offers);
    emit changed();
}

template <typename T>
void WindowsModel::assign(T& field, const T& value, const QString& key, const QVariant& stored) {
    // The value to store is passed apart from the field because the two can differ in type: the
    // drag modifiers are an enum in memory and their raw name in the suite. The field is set
    // before changed is emitted, so listeners read the new value.
    const bool differs = field != value;
    field = value;
    m_defaults->set(key, stored);
    if (differs)
        emit changed();
}

void WindowsModel::dragChanged() {
    if (onDragChange)
        onDragChange();
}

void WindowsModel::setDragEnabled(bool enabled) {
    assign(m_dragEnabled, enabled, kDragEnabled, enabled);
    dragChanged();
}

void WindowsModel::setResizeWithRightButton(bool enabled) {
    assign(m_resizeWithRightButton, enabled, kResizeWithRightButton, enabled);
    dragChanged();
}

void WindowsModel::setDragModifiers(DragModifiers modifiers) {
    assign(m_dragModifiers, modifiers, kDragModifiers, rawValue(modifiers));
    dragChanged();
}

void WindowsModel::setGap(int gap) {
    // Clamped before assign compares, so asking for 20 when the gap is already 16 emits nothing.
    // No callback follows, unlike in the drag setters.
    gap = std::clamp(gap, 0, kMaxGap);
    assign(m_gap, gap, kGap, gap);
}

} // namespace orbel::windows
