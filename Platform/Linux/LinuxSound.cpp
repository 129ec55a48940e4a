#include "LinuxSound.h"

#include <QApplication>

#include <canberra.h>

namespace orbel::platform::linuxbackend {

namespace {
constexpr uint32_t kShutterId = 1;
}

LinuxSound::LinuxSound(std::shared_ptr<Log> log) : m_log(std::move(log)) {}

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
            m_log->info(kProductCategory, "sem som: o obturador da captura fica mudo");
        }
    }
    if (!m_context)
        return;
    ca_context_cancel(m_context, kShutterId);
    // No sound device and an unknown sound answer the same error; neither is worth telling.
    ca_context_play(m_context, kShutterId, CA_PROP_EVENT_ID, "screen-capture", CA_PROP_EVENT_DESCRIPTION,
                    "Captura de tela", nullptr);
}

} // namespace orbel::platform::linuxbackend
