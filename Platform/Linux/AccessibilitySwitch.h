#pragma once

#include "../Handle.h"

#include <QDBusConnection>

#include <memory>

namespace orbel::platform::linuxbackend {

// The session's accessibility switch (`IsEnabled` of `org.a11y.Status` on the accessibility bus's
// launcher), which screen readers turn on and toolkits such as Qt follow (Qt 6.4 only as it starts
// or as the launcher comes up; later ones also while running): only then do they put their
// windows on the accessibility bus. Held by handles: the first turns it on once the launcher has
// answered, and the last one dropped turns it back off when it was off before. Without a session
// bus or a launcher nothing changes.
class AccessibilitySwitch {
public:
    // On the session bus, reached at the first hold: connecting when made would tie the program
    // to whatever session bus the environment named before anything needed one.
    AccessibilitySwitch() = default;
    explicit AccessibilitySwitch(QDBusConnection bus) : m_state(std::make_shared<State>(std::move(bus))) {}

    Handle hold();

private:
    struct State {
        explicit State(QDBusConnection bus) : bus(std::move(bus)) {}
        QDBusConnection bus;
        int holds = 0;
        bool turnedOn = false;
    };
    std::shared_ptr<State> m_state;
};

} // namespace orbel::platform::linuxbackend
