#pragma once

#include "../Application.h"

#include <memory>

namespace orbel::platform::linuxbackend {

class LinuxOwnWindows;

// X11 has no dock: the policy is kept here, and the regular policy gives our real windows their
// taskbar entries while the accessory policy keeps them out of the taskbar and pager.
class LinuxApplication : public Application {
public:
    explicit LinuxApplication(std::shared_ptr<LinuxOwnWindows> ownWindows);

    ActivationPolicy activationPolicy() const override { return m_policy; }
    void setActivationPolicy(ActivationPolicy policy) override;
    // Asks the window manager to activate our front real window (_NET_ACTIVE_WINDOW); its
    // focus-stealing prevention may still refuse.
    bool activateSelf() override;
    bool isActive() const override;

private:
    std::shared_ptr<LinuxOwnWindows> m_ownWindows;
    ActivationPolicy m_policy = ActivationPolicy::accessory;
};

} // namespace orbel::platform::linuxbackend
