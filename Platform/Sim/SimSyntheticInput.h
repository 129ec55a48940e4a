#pragma once

#include "../SyntheticInput.h"

#include <QSet>

#include <cstdint>

#include <vector>

namespace orbel::platform::sim {

// Records the chords typed and the windows activated; the active window is a field.
class SimSyntheticInput : public SyntheticInput {
public:
    std::optional<InputTarget> activeWindow() const override { return active; }
    bool activate(const InputTarget& target) override {
        activations.push_back(target);
        if (!activationWorks)
            return false;
        active = target;
        return true;
    }
    bool pastesSelection(const InputTarget& target) const override {
        return terminalClasses.contains(target.windowClass);
    }
    ChordResult post(Chord chord, const InputTarget& target) override {
        if (!active || active->window != target.window)
            return ChordResult::targetNotActive;
        posts.push_back({chord, target, held});
        held = 0;
        return ChordResult::sent;
    }

    // Hooks.
    std::optional<InputTarget> active;
    // False: the window manager refuses to bring windows back to the front.
    bool activationWorks = true;
    QSet<QString> terminalClasses{"XTerm", "URxvt"};
    // Modifier keys the user holds; a chord releases them first.
    std::uint32_t held = 0;

    struct Post {
        Chord chord;
        InputTarget target;
        std::uint32_t releasedModifiers = 0;
    };
    std::vector<Post> posts;
    std::vector<InputTarget> activations;
};

} // namespace orbel::platform::sim
