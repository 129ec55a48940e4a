#include "Platform/Linux/QuitSignals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace orbel::platform::linuxbackend {
namespace {

// Far beyond any stop that works; only a process that never ends reaches it.
constexpr int kNeverMs = 60000;
const QByteArray kWritten = "written before the stop\n";
const QByteArray kWatchdogLine = "não atendeu ao pedido de saída";

// The subject program in one of its modes (see QuitSignalsSubject.cpp), stopped by real signals.
class QuitSignalsTest : public ::testing::Test {
protected:
    void start(const QString& mode, std::optional<int> graceMs) {
        QStringList arguments{mode, file()};
        if (graceMs)
            arguments << QString::number(*graceMs);
        m_subject.start(QCoreApplication::applicationDirPath() + "/quit-signals-subject", arguments);
        ASSERT_TRUE(m_subject.waitForStarted(kNeverMs));
        waitForLine("ready");
    }
    void waitForLine(const QByteArray& line) {
        while (!m_output.contains(line + "\n")) {
            ASSERT_TRUE(m_subject.waitForReadyRead(kNeverMs)) << "no \"" << line.constData() << "\"";
            m_output += m_subject.readAllStandardOutput();
        }
    }
    // Never pid 0, which would signal this whole process group, when the program failed to start.
    void signal(int number) {
        const auto pid = pid_t(m_subject.processId());
        ASSERT_GT(pid, 0) << "the program is not running";
        ASSERT_EQ(::kill(pid, number), 0);
    }
    void waitForEnd() {
        ASSERT_TRUE(m_subject.waitForFinished(kNeverMs)) << "the program did not end";
        m_output += m_subject.readAllStandardOutput();
        m_errors = m_subject.readAllStandardError();
    }
    QString file() const { return m_folder.filePath("settings.plist"); }
    QByteArray fileContents() const {
        QFile read(file());
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }
    // Only the file itself: no temporary left beside it.
    QStringList folderEntries() const { return QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir m_folder;
    QProcess m_subject;
    QByteArray m_output;
    QByteArray m_errors;
};

TEST_F(QuitSignalsTest, AStopOnAnIdleLoopQuitsThroughTheLoopWithStatusZero) {
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        m_output.clear();
        start("idle", 600000);
        signal(number);
        waitForEnd();
        EXPECT_EQ(m_subject.exitStatus(), QProcess::NormalExit) << "signal " << number;
        EXPECT_EQ(m_subject.exitCode(), 0) << "signal " << number;
        EXPECT_TRUE(m_output.contains("quit\n")) << "signal " << number;
        EXPECT_FALSE(m_errors.contains(kWatchdogLine)) << "signal " << number;
    }
}

TEST_F(QuitSignalsTest, AStopDuringStartUpWaitsForTheLoopInsteadOfKillingTheProgram) {
    start("starting", 600000);
    signal(SIGTERM);
    // Start-up goes on after the signal, as a slow one would.
    m_subject.write("\n");
    waitForEnd();
    EXPECT_EQ(m_subject.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_subject.exitCode(), 0);
    EXPECT_TRUE(m_output.contains("quit\n"));
    EXPECT_EQ(fileContents(), kWritten);
}

TEST_F(QuitSignalsTest, AStopWhileTheMainThreadIsStuckEndsTheProgramWithItsFilesWhole) {
    // The shipped grace: the watchdog, not the main thread, ends it.
    start("blocked", std::nullopt);
    signal(SIGTERM);
    waitForEnd();
    EXPECT_EQ(m_subject.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_subject.exitCode(), QuitSignals::kForcedExitStatus);
    EXPECT_FALSE(m_output.contains("unblocked"));
    EXPECT_TRUE(m_errors.contains(kWatchdogLine)) << m_errors.constData();
    EXPECT_EQ(fileContents(), kWritten);
    EXPECT_EQ(folderEntries(), QStringList{"settings.plist"});
}

} // namespace
} // namespace orbel::platform::linuxbackend
