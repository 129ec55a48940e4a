#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace orbel::bench {

// What an idle desktop gives the programs measured beside each other: a tray to show their
// icons in (trayer), a bus of its own standing in for the system bus, with system services
// faked by python3-dbusmock templates (on the session bus too), and the peer programs themselves. Everything
// it starts ends with it.
class DesktopServices {
public:
    DesktopServices() = default;
    ~DesktopServices();
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    // Starts trayer and the private system bus, and points DBUS_SYSTEM_BUS_ADDRESS at that bus for
    // this process and those it starts; call it before anything of ours uses the system bus. An
    // empty string, else what went wrong.
    QString start();
    enum class Bus { system, session };
    // Runs python3-dbusmock's `template` on that bus and waits until `busName` is owned there. An
    // empty string, else what went wrong.
    QString addMock(Bus bus, const QString& templateName, const QString& busName);
    // Starts a program and waits until it has settled (no processor used for half a second); its
    // process, or null when it did not start or ended.
    QProcess* startPeer(const QString& program, const QStringList& arguments);
    // Ends a process it started.
    void stop(QProcess* process);

private:
    QProcess* launch(const QString& program, const QStringList& arguments);

    std::vector<std::unique_ptr<QProcess>> m_processes;
};

} // namespace orbel::bench
