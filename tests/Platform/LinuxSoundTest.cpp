#include "Platform/Linux/LinuxSound.h"

#include "tests/support/SimTest.h"
#include "tests/support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <thread>

namespace orbel::platform::linuxbackend {
namespace {

// ALSA reads the user's ~/.asoundrc: a file sink there makes what is played observable on a
// machine without a sound card.
class LinuxSoundTest : public test::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        m_sink = home() + "/played.raw";
        QFile config(home() + "/.asoundrc");
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(QString("pcm.!default { type file slave.pcm \"null\" file \"%1\" format \"raw\" }\n")
                         .arg(m_sink)
                         .toUtf8());
        config.close();
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", home().toUtf8());
    }
    void TearDown() override {
        qputenv("HOME", m_oldHome);
        SimTest::TearDown();
    }

    QString m_sink;
    QByteArray m_oldHome;
};

int threadCount() {
    return int(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Whether a sound driver of libcanberra (a module it loads from a folder of its own) is mapped.
bool soundDriverMapped() {
    QFile maps("/proc/self/maps");
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    static const QRegularExpression driver("/libcanberra-[^/]+/libcanberra-[^/]+\\.so");
    return driver.match(QString::fromUtf8(maps.readAll())).hasMatch();
}

TEST_F(LinuxSoundTest, ShutterPlaysTheScreenCaptureSoundOfTheTheme) {
    if (!QFileInfo::exists("/usr/share/sounds/freedesktop/stereo/screen-capture.oga"))
        GTEST_SKIP() << "needs the freedesktop sound theme";
    LinuxSound sound(sim.log);
    sound.shutter();
    EXPECT_TRUE(test::waitFor([&] { return QFileInfo(m_sink).size() > 10000; }, 10000))
        << "nothing reached the sound device";
    // Let the sound play out before the player goes.
    qint64 last = -1;
    int unchanged = 0;
    test::waitFor(
        [&] {
            const qint64 now = QFileInfo(m_sink).size();
            unchanged = now == last ? unchanged + 1 : 0;
            last = now;
            return unchanged >= 30;
        },
        10000);
}

// The player's thread finishes after the library has been told the player is gone; the code it
// returns through must still be there then, or a quit just after a capture ends in a crash.
TEST_F(LinuxSoundTest, APlayerGoneMidSoundLeavesItsThreadTheCodeItReturnsThrough) {
    if (!QFileInfo::exists("/usr/share/sounds/freedesktop/stereo/screen-capture.oga"))
        GTEST_SKIP() << "needs the freedesktop sound theme";
    // Under ThreadSanitizer a process's first thread brings the runtime's own, which stays: one is
    // started and ended first, so that only the player's is counted.
    std::thread([] {}).join();
    const int threadsBefore = threadCount();
    {
        LinuxSound sound(sim.log);
        sound.shutter();
        ASSERT_TRUE(test::waitFor([&] { return QFileInfo(m_sink).size() > 0; }, 10000))
            << "nothing reached the sound device";
    }
    EXPECT_TRUE(test::waitFor([&] { return threadCount() <= threadsBefore; }, 10000))
        << "the player's thread never ended";
    EXPECT_TRUE(soundDriverMapped()) << "the driver was unloaded under its player's thread";
}

} // namespace
} // namespace orbel::platform::linuxbackend
