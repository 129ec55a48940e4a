#include "LinuxSound.h"

#include "LibraryPages.h"

#include <QApplication>

#include <alsa/error.h>
#include <canberra.h>
#include <dlfcn.h>

#include <string>
#include <string_view>

namespace orbel::platform::linuxbackend {

namespace {
constexpr uint32_t kShutterId = 1;

// ALSA prints its errors to standard error, a screenful of them on a machine with no sound
// device; a failed play is told once in our own log instead.
void dropAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Whether a loaded object is one of libcanberra's sound drivers: a module named after the library,
// in a folder named after it.
bool isSoundDriver(std::string_view path) {
    constexpr std::string_view kPrefix = "libcanberra-";
    const auto file = path.rfind('/');
    if (file == std::string_view::npos || file == 0)
        return false;
    const auto folder = path.rfind('/', file - 1);
    if (folder == std::string_view::npos)
        return false;
    return path.substr(file + 1).starts_with(kPrefix) && path.substr(folder + 1).starts_with(kPrefix);
}

// libcanberra unloads its driver when a context is destroyed, as soon as the driver's player
// thread has said it is done but before that thread has returned through the driver's code: a
// player destroyed while it plays (a quit just after a capture) would end the process there. The
// drivers loaded so far stay loaded for the life of the process.
void keepSoundDriversLoaded() {
    for (const std::string& library : loadedLibraries())
        if (isSoundDriver(library))
            dlopen(library.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}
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
        } else if (ca_context_open(m_context) == CA_SUCCESS) {
            keepSoundDriversLoaded();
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
