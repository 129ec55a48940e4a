#pragma once

#include "../Permissions.h"
#include "KeyboardShortcutSettings.h"

namespace orbel::platform::linuxbackend {

// An X11 session has no privacy gate: any client may read other windows, send input and
// capture the screen, so both permissions are always granted and never change.
class X11Permissions : public Permissions {
public:
    bool isAccessibilityTrusted() const override { return true; }
    bool promptForAccessibility() override { return true; }
    bool screenCaptureAllowed() const override { return true; }
    bool requestScreenCapture() override { return true; }
    // There are no privacy panes to open (callers fall back to showing the state); the keyboard
    // panes open the desktop's keyboard shortcut settings, where it has them.
    bool openSettingsPane(const QString& url) override {
        return url.contains(QLatin1String("Keyboard")) &&
               openKeyboardShortcutSettings(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    }
    bool hasSettingsPane(const QString& url) const override {
        return url.contains(QLatin1String("Keyboard")) &&
               !installedKeyboardShortcutCommand(qEnvironmentVariable("XDG_CURRENT_DESKTOP")).isEmpty();
    }
    Handle observeChanges(std::function<void()>) override {
        return Handle([] {});
    }
};

} // namespace orbel::platform::linuxbackend
