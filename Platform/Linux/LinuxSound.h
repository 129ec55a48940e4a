#pragma once

#include "../Log.h"
#include "../Sound.h"

#include <memory>

struct ca_context;

namespace orbel::platform::linuxbackend {

// The alert through Qt; the shutter is the freedesktop sound theme's "screen-capture" event
// through libcanberra, which plays it asynchronously on its own thread.
class LinuxSound : public Sound {
public:
    explicit LinuxSound(std::shared_ptr<Log> log);
    ~LinuxSound() override;

    void beep() override;
    void shutter() override;

private:
    std::shared_ptr<Log> m_log;
    ca_context* m_context = nullptr;
    bool m_contextFailed = false;
    bool m_playFailureTold = false;
};

} // namespace orbel::platform::linuxbackend
