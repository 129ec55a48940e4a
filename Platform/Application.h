#pragma once

namespace orbel::platform {

// Whether the application presents itself like an ordinary program (an entry in the dock or
// taskbar) or as an accessory that lives in the status area only.
enum class ActivationPolicy { regular, accessory };

// The running application itself.
class Application {
public:
    virtual ~Application() = default;

    virtual ActivationPolicy activationPolicy() const = 0;
    virtual void setActivationPolicy(ActivationPolicy policy) = 0;
    // Brings the application to the front; false when the desktop had nothing to bring forward
    // or refused.
    virtual bool activateSelf() = 0;
    virtual bool isActive() const = 0;
};

} // namespace orbel::platform
