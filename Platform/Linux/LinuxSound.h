#pragma once

#include "../Sound.h"

#include <QApplication>

namespace orbel::platform::linuxbackend {

class LinuxSound : public Sound {
public:
    void beep() override { QApplication::beep(); }
};

} // namespace orbel::platform::linuxbackend
