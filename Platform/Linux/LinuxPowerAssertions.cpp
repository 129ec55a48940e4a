/*
 * Keeps the machine awake for as long as an entry stays in m_held. A new assertion takes an
 * inhibitor descriptor from logind over the system bus; one for the display adds a cookie from the
 * session's screen saver or, failing that, a repeating timer. Releasing an id undoes what its
 * entry holds, and the destructor releases whatever is left.
 */
#include "LinuxPowerAssertions.h"

#include "X11Connection.h"

#include <QDBusMessage>
#include <QDBusReply>

namespace orbel::platform::linuxbackend {

namespace {

constexpr char kCategory[] = "Energia";

// A bus that is not connected yields an error message, which both callers see as an invalid reply.
// The call blocks its thread, and a display assertion makes two of them: up to 2000 + 2000 = 4000
// ms by default.
QDBusMessage withDeadline(QDBusConnection bus, const QDBusMessage& call, int deadlineMs) {
    return bus.isConnected() ? bus.call(call, QDBus::Block, deadlineMs)
                             : QDBusMessage::createError(QDBusError::Disconnected, "sem barramento");
}

void resetXScreenSaver() {
    if (xcb_connection_t* x11 = X11Connection::current()) {
        xcb_force_screen_saver(x11, XCB_SCREEN_SAVER_RESET);
        // xcb only queues the request; without the flush it could sit in the buffer.
        xcb_flush(x11);
    }
}

} // namespace

LinuxPowerAssertions::LinuxPowerAssertions(std::shared_ptr<Log> log, Options options)
    : m_log(std::move(log)), m_options(options) {}

LinuxPowerAssertions::~LinuxPowerAssertions() {
    // Each release erases its entry, so the loop takes begin() afresh instead of keeping an
    // iterator.
    while (!m_held.empty())
        release(m_held.begin()->first);
}

PowerAssertionResult LinuxPowerAssertions::create(PowerAssertionKind kind, const QString& name) {
    QDBusMessage inhibit = QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                                          "org.freedesktop.login1.Manager", "Inhibit");
    inhibit << QString("idle:sleep") << name << name << QString("block");
    const QDBusReply<QDBusUnixFileDescriptor> reply(
        withDeadline(QDBusConnection::systemBus(), inhibit, m_options.deadlineMs));
    if (!reply.isValid() || !reply.value().isValid()) {
        // A valid reply may still carry an unusable descriptor. Its error is then empty, and
        // InvalidArgs stands in, because an error of 0 means success.
        const QDBusError error = reply.error();
        m_log->info(kCategory, "o logind recusou o inibidor: " + error.message());
        return {0,
                error.isValid() ? static_cast<int>(error.type()) : static_cast<int>(QDBusError::InvalidArgs)};
    }
    const std::uint32_t id = m_next++;
    Held& held = m_held[id];
    held.inhibitor = reply.value();
    if (kind == PowerAssertionKind::displayAndSystem)
        keepDisplayOn(held, name);
    return {id, 0};
}

void LinuxPowerAssertions::keepDisplayOn(Held& held, const QString& name) {
    QDBusMessage inhibit =
        QDBusMessage::createMethodCall("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                       "org.freedesktop.ScreenSaver", "Inhibit");
    inhibit << name << name;
    const QDBusReply<quint32> cookie(
        withDeadline(QDBusConnection::sessionBus(), inhibit, m_options.deadlineMs));
    if (cookie.isValid()) {
        // The optional being set, not the number in it, tells release to call UnInhibit, so a
        // cookie of 0 works too.
        held.screenSaverCookie = cookie.value();
        return;
    }
    // A desktop without that service blanks through the X server's own screen saver.
    resetXScreenSaver();
    held.screenSaverReset = std::make_unique<QTimer>();
    held.screenSaverReset->setTimerType(Qt::VeryCoarseTimer);
    QObject::connect(held.screenSaverReset.get(), &QTimer::timeout, [] { resetXScreenSaver(); });
    held.screenSaverReset->start(m_options.screenSaverResetMs);
}

// An unknown or already released id finds no entry and is ignored.
void LinuxPowerAssertions::release(std::uint32_t id) {
    auto it = m_held.find(id);
    if (it == m_held.end())
        return;
    if (it->second.screenSaverCookie) {
        QDBusMessage uninhibit =
            QDBusMessage::createMethodCall("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                           "org.freedesktop.ScreenSaver", "UnInhibit");
        uninhibit << *it->second.screenSaverCookie;
        QDBusConnection::sessionBus().call(uninhibit, QDBus::NoBlock);
    }
    // Closing our copy of the descriptor ends the inhibitor.
    m_held.erase(it);
}

} // namespace orbel::platform::linuxbackend
