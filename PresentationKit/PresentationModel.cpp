/*
 * Loads the tool's settings from its preference suite, replacing unusable values, and passes later
 * changes on to storage, views and callbacks. The setters of stored values write to the suite
 * first, then update the field through setFlag(), which emits `changed` if the value differs, and
 * last call their callback even for an equal value. Run-time flags go through setFlag() without
 * touching the suite, and of these only the active flag also calls `onChange`.
 */
#include "PresentationModel.h"

#include "PresentationInfo.h"

#include "OrbelCore/AppContext.h"
#include "Platform/KeyCodes.h"
#include "Platform/Preferences.h"

#include <algorithm>
#include <cmath>

namespace orbel::presentation {

namespace {

// These names are used for both loading and saving; renaming one would leave the value already
// stored under the old name unread.
constexpr char kShowKeys[] = "showKeys";
constexpr char kOnlyShortcuts[] = "onlyShortcuts";
constexpr char kShowClicks[] = "showClicks";
constexpr char kShowHalo[] = "showHalo";
constexpr char kHideDesktop[] = "hideDesktop";
constexpr char kZoom[] = "zoom";
constexpr char kLoupeSize[] = "loupeSize";
constexpr char kToggleHotKey[] = "toggleHotKey";
constexpr char kLoupeHotKey[] = "loupeHotKey";

// Judges by the stored type, not by whether it converts, so text such as "1" does not count.
// Booleans do count, which loadClamped() has to exclude itself.
bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool loadBool(const platform::PreferenceSuite& suite, const char* key, bool fallback) {
    // An absent key gives an invalid QVariant, which is not a number, so it takes the fallback
    // too.
    return isNumber(suite.object(key)) ? suite.boolValue(key) : fallback;
}

// A number of the wrong kind, not finite or outside the page's range would give the loupe no
// size at all (zoom 0 is an endless square): it is brought inside the range instead.
double loadClamped(const platform::PreferenceSuite& suite, const char* key, double fallback, double low,
                   double high) {
    const QVariant stored = suite.object(key);
    if (!isNumber(stored) || stored.typeId() == QMetaType::Bool)
        return fallback;
    const double value = suite.real(key);
    // With limits 2 and 4, a stored 9 becomes 4 and a stored 0 becomes 2. NaN has to be caught
    // first: its comparisons are all false, so std::clamp would pass it through.
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

} // namespace

KeyCombo PresentationModel::defaultToggle() {
    return KeyCombo(platform::KeyCode::a, platform::ModifierFlag::control | platform::ModifierFlag::option);
}

KeyCombo PresentationModel::defaultLoupe() {
    return KeyCombo(platform::KeyCode::z, platform::ModifierFlag::control | platform::ModifierFlag::option);
}

PresentationModel::PresentationModel(AppContext& context, QObject* parent)
    : QObject(parent), m_defaults(context.defaults(kToolId)) {
    const platform::PreferenceSuite& suite = *m_defaults;
    m_showKeys = loadBool(suite, kShowKeys, true);
    m_onlyShortcuts = loadBool(suite, kOnlyShortcuts, true);
    m_showClicks = loadBool(suite, kShowClicks, true);
    m_showHalo = loadBool(suite, kShowHalo, false);
    m_hideDesktop = loadBool(suite, kHideDesktop, false);
    m_zoom = loadClamped(suite, kZoom, 2.0, kMinZoom, kMaxZoom);
    m_loupeSize = loadClamped(suite, kLoupeSize, 280.0, kMinLoupeSize, kMaxLoupeSize);
    // Written back at once, so after the first launch the suite holds both shortcuts.
    setToggleHotKey(KeyCombo::load(suite, kToggleHotKey, defaultToggle()));
    // No callback has been assigned while the constructor runs, so these two calls save the
    // shortcuts without calling `onHotKeyChange`.
    setLoupeHotKey(KeyCombo::load(suite, kLoupeHotKey, defaultLoupe()));
}

template <typename T> void PresentationModel::setFlag(T& field, T value) {
    if (field == value)
        return;
    // Stored before the signal, because directly connected slots read the new value back through
    // the getters. The equality test above also ends a loop in which a slot sets the same value
    // again.
    field = value;
    emit changed();
}

void PresentationModel::applied() {
    // Calling an empty std::function throws, and the callback is optional.
    if (onChange)
        onChange();
}

void PresentationModel::setActive(bool active) {
    // Unlike the stored settings, an unchanged value ends here, so switching on twice runs
    // `onChange` once.
    if (m_active == active)
        return;
    setFlag(m_active, active);
    // Comes after `changed`, so directly connected views already show the new state when
    // `onChange` runs.
    applied();
}

void PresentationModel::setLoupeOn(bool on) {
    setFlag(m_loupeOn, on);
}

void PresentationModel::setTapFailed(bool failed) {
    setFlag(m_tapFailed, failed);
}

void PresentationModel::setToggleFailed(bool failed) {
    setFlag(m_toggleFailed, failed);
}

void PresentationModel::setLoupeFailed(bool failed) {
    setFlag(m_loupeFailed, failed);
}

// The suite is written even if the field already holds the value, so a fallback used on load
// becomes stored once it is set explicitly.
void PresentationModel::setStored(bool& field, bool value, const char* key) {
    m_defaults->set(key, value);
    setFlag(field, value);
    applied();
}

void PresentationModel::setStored(double& field, double value, const char* key) {
    m_defaults->set(key, value);
    setFlag(field, value);
    applied();
}

void PresentationModel::setShowKeys(bool on) {
    setStored(m_showKeys, on, kShowKeys);
}

void PresentationModel::setOnlyShortcuts(bool on) {
    setStored(m_onlyShortcuts, on, kOnlyShortcuts);
}

void PresentationModel::setShowClicks(bool on) {
    setStored(m_showClicks, on, kShowClicks);
}

void PresentationModel::setShowHalo(bool on) {
    setStored(m_showHalo, on, kShowHalo);
}

void PresentationModel::setHideDesktop(bool on) {
    setStored(m_hideDesktop, on, kHideDesktop);
}

void PresentationModel::setZoom(double zoom) {
    setStored(m_zoom, zoom, kZoom);
}

void PresentationModel::setLoupeSize(double size) {
    setStored(m_loupeSize, size, kLoupeSize);
}

void PresentationModel::setShortcut(std::optional<KeyCombo>& field, const std::optional<KeyCombo>& combo,
                                    const char* key) {
    // An empty combo means no shortcut and is passed to save() as well, so clearing one also
    // reaches the suite.
    KeyCombo::save(combo, *m_defaults, key);
    setFlag(field, combo);
    if (onHotKeyChange)
        onHotKeyChange();
}

void PresentationModel::setToggleHotKey(const std::optional<KeyCombo>& combo) {
    setShortcut(m_toggleHotKey, combo, kToggleHotKey);
}

void PresentationModel::setLoupeHotKey(const std::optional<KeyCombo>& combo) {
    setShortcut(m_loupeHotKey, combo, kLoupeHotKey);
}

} // namespace orbel::presentation
