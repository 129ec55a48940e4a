#include "Platform/Linux/LinuxSound.h"

#include "tests/support/SimTest.h"
#include "tests/support/WaitFor.h"

#include <QFile>
#include <QFileInfo>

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

} // namespace
} // namespace orbel::platform::linuxbackend
