#pragma once

#include <QString>

#include <optional>

namespace orbel::platform {

// A window of another program that synthetic keys are meant for.
struct InputTarget {
    quint64 window = 0;
    qint64 pid = 0;
    // The window's class (WM_CLASS on X11): what tells a terminal apart.
    QString windowClass;

    bool operator==(const InputTarget&) const = default;
};

// Key chords with a meaning, which the backend types as the target program expects them.
enum class Chord { paste, rename };

enum class ChordResult { sent, targetNotActive, unavailable };

// Keys typed on the user's behalf into other programs.
class SyntheticInput {
public:
    virtual ~SyntheticInput() = default;

    // The window the user is working in now; nullopt when none is active.
    virtual std::optional<InputTarget> activeWindow() const = 0;
    // Asks the window manager to make the window active again; false when the window is gone.
    // Activation may complete later.
    virtual bool activate(const InputTarget& target) = 0;
    // Whether the target's paste chord pastes the text selection rather than the clipboard
    // (terminals on X11), so the selection must hold what is to be pasted too.
    virtual bool pastesSelection(const InputTarget& target) const = 0;
    // Releases the modifier keys the user still holds, then types the chord into the target, but
    // only while the target is the active window.
    virtual ChordResult post(Chord chord, const InputTarget& target) = 0;
};

} // namespace orbel::platform
