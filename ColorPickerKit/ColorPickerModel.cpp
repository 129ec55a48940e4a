/*
 * Keeps the picker's settings and recent colours in memory and writes them to the preference
 * suite. The constructor reads the stored values once, with a fallback for missing or mistyped
 * ones. The setters then update suite and field and emit changed() with the key, which the panel
 * and the settings page use to decide what to redraw. The shortcut also goes through
 * onHotKeyChange, so that the tool can register it again.
 */
#include "ColorPickerModel.h"

#include "ColorPickerInfo.h"

#include "OrbelCore/AppContext.h"
#include "Platform/Preferences.h"

#include <QStringList>

#include <algorithm>

namespace orbel::colorpicker {

namespace {

constexpr char kHotKeyKey[] = "hotKey";
constexpr char kFormatKey[] = "format";
constexpr char kLowercaseKey[] = "lowercaseHex";
constexpr char kToastKey[] = "showToast";
constexpr char kRecentKey[] = "recent";
// The P key.
constexpr std::uint16_t kKeyP = 35;

// Only a list of strings is a history; entries that are not colours are skipped.
std::vector<PickedColor> readRecent(const platform::PreferenceSuite& suite) {
    // One entry that is not a string discards the whole list, including colours already read; a
    // string that is no colour costs just itself.
    const auto stored = suite.array(kRecentKey);
    if (!stored)
        return {};
    std::vector<PickedColor> colors;
    for (const QVariant& entry : *stored) {
        if (entry.typeId() != QMetaType::QString)
            return {};
        if (const auto color = PickedColor::fromHex(entry.toString()))
            colors.push_back(*color);
    }
    return colors;
}

} // namespace

const KeyCombo ColorPickerModel::kDefaultHotKey{kKeyP, platform::ModifierFlag::control |
                                                           platform::ModifierFlag::option};

ColorPickerModel::ColorPickerModel(AppContext& context) : m_defaults(context.defaults(kToolId)) {
    m_hotKey = KeyCombo::load(*m_defaults, kHotKeyKey, kDefaultHotKey);
    // A missing or unknown stored name ends as hex.
    m_format = enumFromRaw<ColorFormat>(m_defaults->string(kFormatKey).value_or(QString()))
                   .value_or(ColorFormat::hex);
    // A stored value that is not a boolean counts as missing: lower case then starts off and the
    // toast starts on.
    m_lowercaseHex = m_defaults->isBool(kLowercaseKey) && m_defaults->boolValue(kLowercaseKey);
    m_showToast = m_defaults->isBool(kToastKey) ? m_defaults->boolValue(kToastKey) : true;
    m_recent = readRecent(*m_defaults);
}

void ColorPickerModel::setHotKey(const std::optional<KeyCombo>& combo) {
    KeyCombo::save(combo, *m_defaults, kHotKeyKey);
    const bool differs = combo != m_hotKey;
    // The field must change before the callback, because the tool reads hotKey() back in it. A
    // refused shortcut is therefore announced as "hotKeyFailed" before "hotKey" goes out.
    m_hotKey = combo;
    if (onHotKeyChange)
        onHotKeyChange();
    if (differs)
        emit changed(kHotKeyKey);
}

void ColorPickerModel::setHotKeyFailed(bool failed) {
    if (failed == m_hotKeyFailed)
        return;
    m_hotKeyFailed = failed;
    emit changed("hotKeyFailed");
}

void ColorPickerModel::setFormat(ColorFormat format) {
    // Written before the comparison, so choosing the current format still stores it, while
    // changed() stays quiet.
    m_defaults->set(kFormatKey, rawValue(format));
    if (format == m_format)
        return;
    m_format = format;
    emit changed(kFormatKey);
}

void ColorPickerModel::storeBool(const QString& key, bool& field, bool value) {
    m_defaults->set(key, value);
    if (field == value)
        return;
    field = value;
    emit changed(key);
}

void ColorPickerModel::setLowercaseHex(bool on) {
    storeBool(kLowercaseKey, m_lowercaseHex, on);
}

void ColorPickerModel::setShowToast(bool on) {
    storeBool(kToastKey, m_showToast, on);
}

void ColorPickerModel::add(const PickedColor& color) {
    const QString id = color.id();
    // Equality goes by id(), so two picks that differ by less than that text can show count as one
    // colour, and a repeated pick moves to the front.
    std::erase_if(m_recent, [&id](const PickedColor& entry) { return entry.id() == id; });
    m_recent.insert(m_recent.begin(), color);
    // With 16 entries a new colour makes 17 and the oldest falls off; a repeat goes 16, 15, 16 and
    // loses nothing.
    if (m_recent.size() > kRecentLimit)
        m_recent.resize(kRecentLimit);
    saveRecent();
}

void ColorPickerModel::remove(const PickedColor& color) {
    const QString id = color.id();
    std::erase_if(m_recent, [&id](const PickedColor& entry) { return entry.id() == id; });
    saveRecent();
}

void ColorPickerModel::clear() {
    m_recent.clear();
    saveRecent();
}

void ColorPickerModel::saveRecent() {
    QStringList stored;
    // The id is the text readRecent() parses, so after a restart a colour is only as precise as
    // that text.
    for (const PickedColor& color : m_recent)
        stored << color.id();
    m_defaults->set(kRecentKey, stored);
    emit changed(kRecentKey);
}

} // namespace orbel::colorpicker
