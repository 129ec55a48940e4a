#include "LinuxSound.h"

#include <QApplication>

#include <alsa/error.h>
#include <canberra.h>

namespace orbel::platform::linuxbackend {

namespace {
constexpr uint32_t kShutterId = 1;

// ALSA prints its errors to standard error, a screenful of them on a machine with no sound
// device; a failed play is told once in our own log instead.
void dropAlsaError(const char*, int, const char*, int, const char*, ...) {}
} // namespace

LinuxSound::LinuxSound(std::shared_ptr<Log> log) : m_log(std::move(log)) {
    snd_lib_error_set_handler(&dropAlsaError);
}

LinuxSound::~LinuxSound() {
    if (m_context) {
        ca_context_cancel(m_context, kShutterId);
        ca_context_destroy(m_context);
    }
}

void LinuxSound::beep() {
    QApplication::beep();
}

void LinuxSound::shutter() {
    if (!m_context && !m_contextFailed) {
        if (ca_context_create(&m_context) != CA_SUCCESS) {
            m_context = nullptr;
            m_contextFailed = true;
            m_log->debug(kProductCategory, "sem som: o obturador da captura fica mudo");
        }
    }
    if (!m_context)
        return;
    ca_context_cancel(m_context, kShutterId);
    // No sound device and an unknown sound answer the same error: told once, at the debug level.
    const int played = ca_context_play(m_context, kShutterId, CA_PROP_EVENT_ID, "screen-capture",
                                       CA_PROP_EVENT_DESCRIPTION, "Captura de tela", nullptr);
    if (played != CA_SUCCESS && !m_playFailureTold) {
        m_playFailureTold = true;
        m_log->debug(kProductCategory,
                     QString("sem som (%1): o obturador da captura fica mudo").arg(ca_strerror(played)));
    }
}

} // namespace orbel::platform::linuxbackend
