#pragma once

#include "../Permissions.h"

namespace orbel::platform::linuxbackend {

// An X11 session has no privacy gate: any client may read other windows, send input and
// capture the screen, so both permissions are always granted and never change.
class X11Permissions : public Permissions {
public:
    bool isAccessibilityTrusted() const override { return true; }
    bool promptForAccessibility() override { return true; }
    bool screenCaptureAllowed() const override { return true; }
    bool requestScreenCapture() override { return true; }
    // There are no privacy panes to open; callers fall back to showing the state.
    bool openSettingsPane(const QString&) override { return false; }
    Handle observeChanges(std::function<void()>) override {
        return Handle([] {});
    }
};

} // namespace orbel::platform::linuxbackend
