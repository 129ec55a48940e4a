/*
 * Describes the stored settings as constexpr descriptors, each tying a key to a SettingsValues
 * field and saying how it is registered, read and announced. The tuple `all` gathers pointers to
 * them and forEach walks it, which AppSettings does twice at start: once to register defaults,
 * once to read. A descriptor left out of the tuple could still be assigned, but would be neither
 * registered nor read at start, so a new setting needs both entries.
 */
#pragma once

#include "Setting.h"
#include "StoredShortcuts.h"

#include <limits>
#include <tuple>

namespace orbel::vistrel {

// Absent, or anything but a Boolean or the number 0 or 1, reads as on.
bool readShelfEnabled(platform::PreferenceSuite& suite, const QString& key);

// Every stored setting of the screenshot tool, each under the key of its field's name.
namespace setting {

using V = SettingsValues;
// Bounds needs both ends; with this as the upper one, clamping only lifts values that are too low.
inline constexpr qint64 kNoUpperLimit = std::numeric_limits<qint64>::max();

// clang-format off
inline constexpr Setting<ShortcutMap> shortcuts{.key = "shortcuts", .field = &V::shortcuts, .hook = SettingHook::shortcuts, .read = &loadShortcuts};
// Not registered, so an absent key reads as whatever the suite's boolValue answers for it, not as
// the field's initial value.
inline constexpr Setting<bool> tookOverSystemShortcuts{.key = "tookOverSystemShortcuts", .field = &V::tookOverSystemShortcuts};
inline constexpr Setting<OutputScale> outputScale{.key = "outputScale", .field = &V::outputScale, .registered = true};
// A stored -5 reads as 0, which exportOptions takes as no limit.
inline constexpr Setting<qint64> maxLongEdge{.key = "maxLongEdge", .field = &V::maxLongEdge, .registered = true, .bounds = Bounds<qint64>{0, kNoUpperLimit}};
inline constexpr Setting<ImageFormat> format{.key = "format", .field = &V::format, .registered = true};
// A stored 0.1 reads as 0.3 and 1.7 reads as 1.0; NaN reads as 0.3.
inline constexpr Setting<double> jpegQuality{.key = "jpegQuality", .field = &V::jpegQuality, .registered = true, .bounds = Bounds<double>{0.3, 1.0}};
// Registration is what makes an absent Boolean read as the field's initial value, since readStored
// does not use its fallback for this type.
inline constexpr Setting<bool> copyOnCapture{.key = "copyOnCapture", .field = &V::copyOnCapture, .registered = true};
inline constexpr Setting<bool> saveOnCapture{.key = "saveOnCapture", .field = &V::saveOnCapture, .registered = true};
// The default depends on the pictures directory, so AppSettings fills the field before it
// registers the defaults.
inline constexpr Setting<QString> saveFolderPath{.key = "saveFolderPath", .field = &V::saveFolderPath, .registered = true};
inline constexpr Setting<AfterSelection> afterSelection{.key = "afterSelection", .field = &V::afterSelection};
inline constexpr Setting<bool> playSound{.key = "playSound", .field = &V::playSound, .registered = true};
inline constexpr Setting<bool> includeCursor{.key = "includeCursor", .field = &V::includeCursor, .registered = true};
// Needs no registered default, because its own reading rule already answers an absent key. It
// shares the varal hook, so an assignment here notifies the same listener as the strip's settings.
inline constexpr Setting<bool> shelfEnabled{.key = "shelfEnabled", .field = &V::shelfEnabled, .hook = SettingHook::varal, .read = &readShelfEnabled};
inline constexpr Setting<RecordingFormat> recordingFormat{.key = "recordingFormat", .field = &V::recordingFormat};
inline constexpr Setting<bool> windowShadow{.key = "windowShadow", .field = &V::windowShadow, .registered = true};
inline constexpr Setting<bool> copyOnEditorClose{.key = "copyOnEditorClose", .field = &V::copyOnEditorClose, .registered = true};
inline constexpr Setting<bool> detectSensitive{.key = "detectSensitive", .field = &V::detectSensitive, .registered = true};
inline constexpr Setting<bool> frameByDefault{.key = "frameByDefault", .field = &V::frameByDefault, .registered = true};
inline constexpr Setting<FrameStyle> defaultFrame{.key = "defaultFrame", .field = &V::defaultFrame};
inline constexpr Setting<bool> varalEnabled{.key = "varalEnabled", .field = &V::varalEnabled, .registered = true, .hook = SettingHook::varal};
// Only the lower end limits anything: a stored -1 reads as 0.
inline constexpr Setting<qint64> varalLifetime{.key = "varalLifetime", .field = &V::varalLifetime, .registered = true, .hook = SettingHook::varal, .bounds = Bounds<qint64>{0, kNoUpperLimit}};
// A stored 0 reads as 1 and a stored 45 reads as 30.
inline constexpr Setting<qint64> varalMaxItems{.key = "varalMaxItems", .field = &V::varalMaxItems, .registered = true, .hook = SettingHook::varal, .bounds = Bounds<qint64>{1, 30}};
inline constexpr Setting<VaralScreen> varalScreen{.key = "varalScreen", .field = &V::varalScreen, .registered = true, .hook = SettingHook::varal};
inline constexpr Setting<VaralPeek> varalPeek{.key = "varalPeek", .field = &V::varalPeek, .registered = true, .hook = SettingHook::varal};
// No hook here or on varalPersist, unlike the varal settings around them: an assignment emits
// `changed` when the value differs, but does not call the varal listener.
inline constexpr Setting<bool> varalRemoveAfterDrag{.key = "varalRemoveAfterDrag", .field = &V::varalRemoveAfterDrag, .registered = true};
inline constexpr Setting<bool> varalPersist{.key = "varalPersist", .field = &V::varalPersist, .registered = true};
inline constexpr Setting<bool> varalHidden{.key = "varalHidden", .field = &V::varalHidden, .registered = true, .hook = SettingHook::varal};
inline constexpr Setting<RGBA> editorColor{.key = "editorColor", .field = &V::editorColor};
inline constexpr Setting<StrokeSize> editorSize{.key = "editorSize", .field = &V::editorSize, .registered = true};
// Unregistered like tookOverSystemShortcuts, so the suite alone decides what an absent key reads
// as.
inline constexpr Setting<bool> hasCompletedOnboarding{.key = "hasCompletedOnboarding", .field = &V::hasCompletedOnboarding};
// clang-format on

// In reading order: the shortcuts come first, since reading them also marks the record shortcut
// as offered.
inline constexpr std::tuple all{
    &shortcuts,
    &tookOverSystemShortcuts,
    &outputScale,
    &maxLongEdge,
    &format,
    &jpegQuality,
    &copyOnCapture,
    &saveOnCapture,
    &saveFolderPath,
    &afterSelection,
    &playSound,
    &includeCursor,
    &shelfEnabled,
    &recordingFormat,
    &windowShadow,
    &copyOnEditorClose,
    &detectSensitive,
    &frameByDefault,
    &defaultFrame,
    &varalEnabled,
    &varalLifetime,
    &varalMaxItems,
    &varalScreen,
    &varalPeek,
    &varalRemoveAfterDrag,
    &varalPersist,
    &varalHidden,
    &editorColor,
    &editorSize,
    &hasCompletedOnboarding,
};

// Calls `visit` with every setting, in reading order.
template <typename Visit> void forEach(Visit&& visit) {
    // The comma fold runs from left to right, which is what guarantees the tuple's order. The
    // descriptors have different types, so `visit` must be generic, and what it returns is
    // dropped: a visitor cannot stop the walk early.
    std::apply([&](const auto*... each) { (visit(*each), ...); }, all);
}

} // namespace setting

} // namespace orbel::vistrel
