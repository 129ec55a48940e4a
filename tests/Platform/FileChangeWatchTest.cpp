#include "Platform/Linux/FileChangeWatch.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace orbel::platform::linuxbackend {
namespace {

bool write(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly) {
    QFile file(path);
    return file.open(mode) && file.write(bytes) == bytes.size();
}

// A desktop's settings file in a folder that does not exist yet: each step is told as a change
// once, and a file left alone (read, or a neighbour in another folder written) is not.
TEST(FileChangeWatchTest, EachChangeToAWatchedFileIsToldOnceAndNothingElse) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString folder = home.filePath("openbox");
    const QString rc = folder + "/rc.xml";
    QDir().mkpath(home.filePath("elsewhere"));
    FileChangeWatch watch;
    watch.watch(rc);
    EXPECT_FALSE(watch.changed());

    struct Step {
        const char* name;
        std::function<bool()> act;
        bool told;
    };
    const Step steps[] = {
        {"its folder made", [&] { return QDir().mkpath(folder); }, true},
        {"the file written", [&] { return write(rc, "<openbox_config/>"); }, true},
        {"the file read",
         [&] {
             QFile file(rc);
             return file.open(QIODevice::ReadOnly) && !file.readAll().isEmpty();
         },
         false},
        {"a file in another folder written", [&] { return write(home.filePath("elsewhere/x"), "x"); }, false},
        {"the file changed in place",
         [&] { return write(rc, "<openbox_config> </openbox_config>", QIODevice::ReadWrite); }, true},
        {"the file replaced atomically",
         [&] {
             QSaveFile file(rc);
             return file.open(QIODevice::WriteOnly) && file.write("<a/>") == 4 && file.commit();
         },
         true},
        {"the file removed", [&] { return QFile::remove(rc); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.act());
        EXPECT_EQ(watch.changed(), step.told);
        // The reader watches again after each read, as it must.
        watch.watch(rc);
        EXPECT_FALSE(watch.changed());
    }
}

// A listener hears of a change through the event loop, and the reader asking afterwards is told
// of it as well, once; a listener dropped hears nothing more, and the reader still sees the change.
TEST(FileChangeWatchTest, AListenerIsToldOfChangesWithoutTakingThemFromTheReader) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString rc = home.filePath("rc.xml");
    FileChangeWatch watch;
    watch.watch(rc);
    int told = 0;
    ASSERT_TRUE(watch.listen([&] { ++told; }));
    ASSERT_TRUE(write(rc, "<openbox_config/>"));
    const QDeadlineTimer deadline(30000);
    while (told == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_GE(told, 1);
    EXPECT_TRUE(watch.changed());
    EXPECT_FALSE(watch.changed());
    // The file now exists: the reader watches it itself after reading it.
    watch.watch(rc);

    ASSERT_TRUE(watch.listen({}));
    const int before = told;
    ASSERT_TRUE(write(rc, "<openbox_config> </openbox_config>", QIODevice::ReadWrite));
    QCoreApplication::processEvents();
    EXPECT_EQ(told, before);
    EXPECT_TRUE(watch.changed());
}

} // namespace
} // namespace orbel::platform::linuxbackend
