#include "QuitSignals.h"

#include "../Shared/CommitGuard.h"

#include <QCoreApplication>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orbel::platform::linuxbackend {

namespace {

constexpr std::array kQuitSignals{SIGTERM, SIGINT, SIGHUP};
// What the watchdog's pipe carries: a quit request, or the end of the main thread.
constexpr char kQuitRequest = 'q';
constexpr char kMainFinished = 'f';
// How long a forced exit waits for a file being renamed into place.
constexpr std::chrono::milliseconds kCommitPatience{1000};

// Written by the handler only; the one instance owns them. Atomic: the handler runs on the
// watchdog thread while the main thread may be letting go of them.
std::atomic<int> gLoopWriteEnd{-1};
std::atomic<int> gWatchWriteEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

void sendQuitByte(int fd, char byte) {
    if (fd >= 0) [[maybe_unused]]
        const auto written = ::write(fd, &byte, 1);
}

void onQuitSignal(int) {
    const int saved = errno;
    sendQuitByte(gLoopWriteEnd, kQuitRequest);
    sendQuitByte(gWatchWriteEnd, kQuitRequest);
    errno = saved;
}

// The launcher blocks the signals before it becomes this program, so that a stop while the
// libraries load waits for the handler. Once it is in place they arrive on the watchdog thread
// alone, a pending one at once: the main thread and those it starts keep them blocked, so a main
// thread stuck in a call never holds the handler back (a read restarted after it, or a handler
// ThreadSanitizer defers until the call returns).
void maskQuitSignals(int how) {
    sigset_t quitSet;
    sigemptyset(&quitSet);
    for (const int number : kQuitSignals)
        sigaddset(&quitSet, number);
    ::pthread_sigmask(how, &quitSet, nullptr);
}

// The main thread may hold any lock (the log's among them): straight to the file descriptor.
void sayOnStderr(const char* text) {
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, text, std::strlen(text));
}

// The next byte, or 0 once `timeout` (negative: none) passed without one.
char nextWatchByte(int fd, int timeoutMs) {
    pollfd wanted{.fd = fd, .events = POLLIN, .revents = 0};
    for (;;) {
        const int ready = ::poll(&wanted, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return 0;
        char byte = 0;
        const auto got = ::read(fd, &byte, 1);
        if (got == 1)
            return byte;
        if (got == 0 || errno != EINTR)
            return kMainFinished;
    }
}

} // namespace

QuitSignals::QuitSignals(std::chrono::milliseconds grace, QObject* parent) : QObject(parent), m_grace(grace) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_loopFds) != 0 ||
        ::pipe2(m_watchFds, O_CLOEXEC) != 0) {
        sayOnStderr("Tavrin Orbel: sem canal para os sinais de saída\n");
        maskQuitSignals(SIG_UNBLOCK);
        return;
    }
    maskQuitSignals(SIG_BLOCK);
    // A full pipe drops the byte instead of stopping the handler.
    ::fcntl(m_watchFds[1], F_SETFL, ::fcntl(m_watchFds[1], F_GETFL) | O_NONBLOCK);
    gLoopWriteEnd = m_loopFds[1];
    gWatchWriteEnd = m_watchFds[1];
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kQuitSignals)
        ::sigaction(number, &action, nullptr);
    m_watchdog = std::thread([this] {
        maskQuitSignals(SIG_UNBLOCK);
        watch();
    });
}

QuitSignals::~QuitSignals() {
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int number : kQuitSignals)
        ::sigaction(number, &action, nullptr);
    gLoopWriteEnd = -1;
    gWatchWriteEnd = -1;
    if (m_watchdog.joinable()) {
        // Blocking write: this byte must arrive, or the join waits for ever.
        ::fcntl(m_watchFds[1], F_SETFL, ::fcntl(m_watchFds[1], F_GETFL) & ~O_NONBLOCK);
        sendQuitByte(m_watchFds[1], kMainFinished);
        m_watchdog.join();
        // With the handler gone, a later stop ends the program at once.
        maskQuitSignals(SIG_UNBLOCK);
    }
    delete m_notifier.data();
    for (const int fd : {m_loopFds[0], m_loopFds[1], m_watchFds[0], m_watchFds[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
}

void QuitSignals::listen(std::function<void()> onQuit) {
    m_onQuit = std::move(onQuit);
    if (m_loopFds[0] < 0 || m_notifier)
        return;
    m_notifier = new QSocketNotifier(m_loopFds[0], QSocketNotifier::Read, QCoreApplication::instance());
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readSignal);
    // A request made during start-up is already waiting; the notifier sees it once the loop runs.
}

void QuitSignals::readSignal() {
    char bytes[16];
    while (::read(m_loopFds[0], bytes, sizeof bytes) > 0) {
    }
    if (m_onQuit)
        m_onQuit();
}

void QuitSignals::watch() {
    // Sleeps until the first request; later ones change nothing.
    if (nextWatchByte(m_watchFds[0], -1) != kQuitRequest)
        return;
    const auto deadline = std::chrono::steady_clock::now() + m_grace;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        const char byte = nextWatchByte(m_watchFds[0], int(left.count()));
        if (byte == kMainFinished)
            return;
        if (byte == 0)
            break;
    }
    sayOnStderr(
        "Tavrin Orbel: a linha principal não atendeu ao pedido de saída; o programa sai assim mesmo\n");
    holdCommits(kCommitPatience);
    ::_exit(kForcedExitStatus);
}

} // namespace orbel::platform::linuxbackend
