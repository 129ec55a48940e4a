#include "Platform/Shared/DiskFileSystem.h"
#include "tests/support/SimTest.h"

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>

namespace orbel::platform {
namespace {

using namespace std::chrono_literals;

class DiskFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }
    QString path(const QString& name) const { return m_root.path() + "/" + name; }

    QTemporaryDir m_root;
    DiskFileSystem files{{m_root.path(), m_root.path(), m_root.path(), m_root.path(), m_root.path()}};
};

TEST_F(DiskFileSystemTest, AHardLinkIsASecondNameForTheSameFile) {
    ASSERT_TRUE(files.writeAtomically(path("a.png"), "png").ok);
    ASSERT_TRUE(files.hardLink(path("a.png"), path("b.png")).ok);
    EXPECT_TRUE(std::filesystem::equivalent(path("a.png").toStdString(), path("b.png").toStdString()));

    // Never replaces what is there, and needs a file to link to.
    EXPECT_FALSE(files.hardLink(path("a.png"), path("b.png")).ok);
    EXPECT_FALSE(files.hardLink(path("absent.png"), path("c.png")).ok);
    EXPECT_FALSE(files.exists(path("c.png")));
}

TEST_F(DiskFileSystemTest, AnItemIsBornWhenItIsMade) {
    // Birth times (or modification times) have whole-second precision on some file systems.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    ASSERT_TRUE(files.makeDirectories(path("pasta")));
    ASSERT_TRUE(files.writeAtomically(path("pasta/f"), "x").ok);
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);

    for (const QString& name : {QString("pasta"), QString("pasta/f")}) {
        const auto born = files.creationDate(path(name));
        ASSERT_TRUE(born) << name.toStdString();
        EXPECT_GE(*born, before);
        EXPECT_LE(*born, after);
    }
    EXPECT_EQ(files.creationDate(path("absent")), std::nullopt);
}

class SimFileSystemTest : public test::SimTest {};

TEST_F(SimFileSystemTest, ItemsAreBornAtTheSimulatedTime) {
    auto& files = *sim.fileSystem;
    const QString folder = home() + "/a/b";
    const QDateTime made = sim.scheduler->now();
    ASSERT_TRUE(files.makeDirectories(folder));
    sim.scheduler->advance(1h);
    ASSERT_TRUE(files.writeAtomically(folder + "/f", "x").ok);
    sim.scheduler->advance(1h);
    ASSERT_TRUE(files.hardLink(folder + "/f", folder + "/link").ok);
    ASSERT_TRUE(files.copyItem(folder + "/f", folder + "/copy").ok);

    EXPECT_EQ(files.creationDate(home() + "/a"), made);
    EXPECT_EQ(files.creationDate(folder), made);
    EXPECT_EQ(files.creationDate(folder + "/f"), made.addSecs(3600));
    EXPECT_EQ(files.creationDate(folder + "/link"), made.addSecs(3600)); // one file, two names
    EXPECT_EQ(files.creationDate(folder + "/copy"), made.addSecs(7200));

    const QDateTime pinned(QDate(2020, 1, 1), QTime(8, 0), Qt::UTC);
    files.pinCreationDate(folder, pinned);
    EXPECT_EQ(files.creationDate(folder), pinned);

    ASSERT_TRUE(files.remove(home() + "/a"));
    EXPECT_EQ(files.creationDate(folder + "/f"), std::nullopt);
    ASSERT_TRUE(files.makeDirectories(folder));
    EXPECT_EQ(files.creationDate(folder), sim.scheduler->now()); // made again, born again
}

TEST_F(SimFileSystemTest, ALinkOrCopyCanBeMadeToFail) {
    auto& files = *sim.fileSystem;
    const QString source = home() + "/f";
    ASSERT_TRUE(files.writeAtomically(source, "x").ok);
    files.failNextLink(source);
    files.failNextCopy(source);
    EXPECT_FALSE(files.hardLink(source, home() + "/l").ok);
    EXPECT_FALSE(files.copyItem(source, home() + "/c").ok);
    // Only the next one.
    EXPECT_TRUE(files.hardLink(source, home() + "/l").ok);
    EXPECT_TRUE(files.copyItem(source, home() + "/c").ok);
}

} // namespace
} // namespace orbel::platform
