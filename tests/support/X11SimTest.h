#pragma once

#include "Platform/Linux/LinuxOwnWindows.h"
#include "Platform/Linux/LinuxScreens.h"
#include "Platform/Linux/X11Connection.h"
#include "Platform/Services.h"
#include "tests/support/SimTest.h"

#include <memory>

namespace orbel::test {

// The real screens and window services of the X server under test, over the simulated platform
// (its clock, log and preferences). Skipped without an X server; a suite that extends SetUp
// returns when IsSkipped().
class X11SimTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        x11 = platform::linuxbackend::X11Connection::get();
        if (!x11)
            GTEST_SKIP() << "needs an X11 display";
        screens = std::make_shared<platform::linuxbackend::LinuxScreens>();
        ownWindows = std::make_shared<platform::linuxbackend::LinuxOwnWindows>();
        platform::Services::set<platform::Screens>(screens);
        platform::Services::set<platform::OwnWindows>(ownWindows);
    }

    platform::linuxbackend::X11Connection* x11 = nullptr;
    std::shared_ptr<platform::linuxbackend::LinuxScreens> screens;
    std::shared_ptr<platform::linuxbackend::LinuxOwnWindows> ownWindows;
};

} // namespace orbel::test
