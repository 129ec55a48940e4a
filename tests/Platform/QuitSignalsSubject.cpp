// A program that stops on quit signals through QuitSignals, for QuitSignalsTest.
// Usage: quit-signals-subject <mode> <file> [grace ms]
//   idle:     writes the file, says "ready", runs its loop; the loop's quit says "quit" and ends.
//   blocked:  writes the file, says "ready", then its main thread waits on stdin and never
//             returns to the loop (a stuck main thread).
//   starting: says "ready" before its loop exists and waits for a line on stdin (a slow
//             start-up), then writes the file and runs its loop.
#include "Platform/Linux/QuitSignals.h"
#include "Platform/Shared/DiskFileSystem.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>

using orbel::platform::linuxbackend::QuitSignals;

namespace {

void say(const char* line) {
    std::fputs(line, stdout);
    std::fflush(stdout);
}

void waitForLine() {
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) == 1 && byte != '\n') {
    }
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3)
        return 2;
    const std::string mode = argv[1];
    const QString file = QString::fromLocal8Bit(argv[2]);
    const auto grace = argc > 3 ? std::chrono::milliseconds(std::stoi(argv[3])) : QuitSignals::kGrace;
    QuitSignals quitSignals(grace);
    const auto write = [&] {
        return orbel::platform::writeFileAtomically(file, "written before the stop\n").ok;
    };

    if (mode == "starting") {
        say("ready\n");
        waitForLine();
    }
    QCoreApplication app(argc, argv);
    if (!write())
        return 3;
    if (mode == "blocked") {
        say("ready\n");
        waitForLine();
        say("unblocked\n");
        return 4;
    }
    if (mode == "idle")
        say("ready\n");
    quitSignals.listen([] {
        say("quit\n");
        QCoreApplication::quit();
    });
    return app.exec();
}
