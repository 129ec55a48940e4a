#pragma once

#include "Handle.h"

#include <QString>

#include <functional>

namespace orbel::platform {

// The system's privacy gates the tools depend on: being trusted to read and drive other
// applications (accessibility) and being allowed to capture the screen.
class Permissions {
public:
    virtual ~Permissions() = default;

    // Asked fresh on every call; never shows anything to the user.
    virtual bool isAccessibilityTrusted() const = 0;
    // Asks to be trusted; the system shows its own prompt when the process is not trusted yet.
    // Answers whether the process is trusted now.
    virtual bool promptForAccessibility() = 0;

    // Asked fresh on every call; never shows anything to the user.
    virtual bool screenCaptureAllowed() const = 0;
    // Asks for screen capture access (the system may prompt); answers whether it is allowed now.
    virtual bool requestScreenCapture() = 0;

    // Opens one of the system's privacy settings panes by its URL; false where there is none.
    virtual bool openSettingsPane(const QString& url) = 0;
    // Whether this desktop has the pane, so that a button offering it can be left out.
    virtual bool hasSettingsPane(const QString& url) const = 0;

    // Runs `onChange` on the main thread whenever either permission changes.
    virtual Handle observeChanges(std::function<void()> onChange) = 0;
};

} // namespace orbel::platform
