/*
 * Runs the disk file system on a real temporary folder and the simulated one on simulated time,
 * and checks what each operation leaves behind. The disk tests share a fixture whose file system
 * gets the same temporary folder for all its roots. The link tests add a second folder outside
 * those roots, record its state during setup and compare it at the end, so that an operation that
 * followed a link shows up there. The simulated tests move the scheduler's clock between
 * operations, which lets creation dates be compared exactly instead of within a margin.
 */
#include "Platform/Shared/DiskFileSystem.h"
#include "tests/support/SimTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>

#include <sys/stat.h>

namespace orbel::platform {
namespace {

using namespace std::chrono_literals;

class DiskFileSystemTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works with an empty
    // root path.
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }
    QString path(const QString& name) const { return m_root.path() + "/" + name; }

    QTemporaryDir m_root;
    // Has to stay below m_root: members are initialised in the order of their declaration, and
    // this one takes the folder's path.
    DiskFileSystem files{{m_root.path(), m_root.path(), m_root.path(), m_root.path(), m_root.path()}};
};

TEST_F(DiskFileSystemTest, AHardLinkIsASecondNameForTheSameFile) {
    ASSERT_TRUE(files.writeAtomically(path("a.png"), "png").ok);
    ASSERT_TRUE(files.hardLink(path("a.png"), path("b.png")).ok);
    // Compares the identity of the files, not their bytes, so a plain copy would not pass.
    EXPECT_TRUE(std::filesystem::equivalent(path("a.png").toStdString(), path("b.png").toStdString()));

    // Never replaces what is there, and needs a file to link to.
    EXPECT_FALSE(files.hardLink(path("a.png"), path("b.png")).ok);
    EXPECT_FALSE(files.hardLink(path("absent.png"), path("c.png")).ok);
    // The failed link must not leave an empty or half-made name behind.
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
        // Stops here when there is no date, because the comparisons below dereference the
        // optional.
        ASSERT_TRUE(born) << name.toStdString();
        // The second taken off matters with whole-second dates: an item made at 12:00:05.7 may be
        // dated 12:00:05.0, which is earlier than a clock read at 12:00:05.6 but not earlier than
        // 12:00:04.6.
        EXPECT_GE(*born, before);
        EXPECT_LE(*born, after);
    }
    EXPECT_EQ(files.creationDate(path("absent")), std::nullopt);
}

TEST_F(DiskFileSystemTest, AFileWhoseNameIsAsLongAsTheFileSystemAllowsIsWrittenWhole) {
    // 250 letters and the four of ".txt" make 254 bytes, one below the usual limit of 255. A
    // temporary name formed by adding a longer suffix to this one would not fit.
    const QString name = QString(250, u'm') + ".txt";
    ASSERT_TRUE(files.writeAtomically(path(name), "first").ok);
    // The first write creates the file, the second has to replace an existing one; both need room
    // for a temporary name if they use one.
    ASSERT_TRUE(files.writeAtomically(path(name), "second").ok);
    QFile written(path(name));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "second");
    // Hidden entries are listed too, since a temporary file may have a name that starts with a
    // dot.
    EXPECT_EQ(QDir(m_root.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name})
        << "no temporary file is left";
}

// Reading never waits on what is not a regular file and never takes in more than asked: a FIFO
// once held the caller in open() until a writer came, a huge file was read whole.
TEST_F(DiskFileSystemTest, OnlyRegularFilesWithinTheLimitAreRead) {
    ASSERT_TRUE(files.writeAtomically(path("small"), "abc").ok);
    // Nothing ever opens this FIFO for writing, so a blocking open for reading would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(files.makeDirectories(path("folder")));
    {
        QFile sparse(path("sparse"));
        // Resizing sets the length to 1 GiB without writing any data, so the default limit is
        // tried without filling the disk where the file system supports holes.
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly) && sparse.resize(1024LL * 1024 * 1024));
    }
    EXPECT_EQ(files.read(path("small")), QByteArray("abc"));
    EXPECT_EQ(files.read(path("small"), 3), QByteArray("abc"));
    // The limit is inclusive: three bytes pass with a limit of 3. With 2 the answer is nothing at
    // all, not the first two bytes "ab", so a caller can't mistake a cut file for a whole one.
    EXPECT_EQ(files.read(path("small"), 2), std::nullopt);
    EXPECT_EQ(files.read(path("fifo")), std::nullopt);
    // A device that never reaches its end; reading until end of file would not return.
    EXPECT_EQ(files.read("/dev/zero"), std::nullopt);
    EXPECT_EQ(files.read(path("folder")), std::nullopt);
    EXPECT_EQ(files.read(path("sparse")), std::nullopt);
    EXPECT_EQ(files.read(path("absent")), std::nullopt);
    // Copying has to open its source as well, so it must refuse a FIFO just as reading does.
    EXPECT_FALSE(files.copyItem(path("fifo"), path("fifo copy")).ok);
}

// Adds a folder outside the roots, holding one file with known content, modes and date. Tests
// place links to it inside the root and finish with expectOutsideUntouched().
class DiskFileSystemLinkTest : public DiskFileSystemTest {
protected:
    void SetUp() override {
        DiskFileSystemTest::SetUp();
        ASSERT_TRUE(m_outside.isValid());
        // Qt uses one hex digit each for owner, user, group and others, so 0x7755 stands for mode
        // 0755 and 0x6644 below for 0644.
        ASSERT_TRUE(QFile::setPermissions(m_outside.path(), QFileDevice::Permissions(0x7755)));
        ASSERT_TRUE(files.writeAtomically(outside("file"), "theirs").ok);
        ASSERT_TRUE(QFile::setPermissions(outside("file"), QFileDevice::Permissions(0x6644)));
        // Read after the last write of the setup, so that a later write or date change through a
        // link makes a difference.
        m_fileDate = QFileInfo(outside("file")).lastModified();
    }
    QString outside(const QString& name) const { return m_outside.path() + "/" + name; }
    // The outside folder and file as they were made.
    void expectOutsideUntouched() {
        EXPECT_EQ(QFileInfo(m_outside.path()).permissions(), QFileDevice::Permissions(0x7755));
        EXPECT_EQ(QFileInfo(outside("file")).permissions(), QFileDevice::Permissions(0x6644));
        EXPECT_EQ(QFileInfo(outside("file")).lastModified(), m_fileDate);
        EXPECT_EQ(files.read(outside("file")), QByteArray("theirs"));
        // The full listing also catches a new file, such as one created by writing through a link
        // whose target did not exist.
        EXPECT_EQ(QDir(m_outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{"file"});
    }

    QTemporaryDir m_outside;
    QDateTime m_fileDate;
};

TEST_F(DiskFileSystemLinkTest, OwnFilesAreNeverReadOrWrittenThroughALink) {
    // The first argument is the target, the second the name of the new symbolic link.
    ASSERT_TRUE(QFile::link(outside("file"), path("linked")));
    EXPECT_EQ(files.readOwn(path("linked"), 100), std::nullopt);
    EXPECT_EQ(files.read(path("linked")), QByteArray("theirs")) << "another program's file may be a link";

    // A write replaces the link itself, and neither dates nor modes go through one.
    EXPECT_FALSE(files.setPermissions(path("linked"), 0600));
    // Succeeds on a link, unlike setPermissions above. The year 2001 must not reach the outside
    // file, whose date is compared at the end.
    EXPECT_TRUE(files.setItemDates(path("linked"), QDateTime(QDate(2001, 2, 3), QTime(4, 5), Qt::UTC)));
    ASSERT_TRUE(files.writePrivately(path("linked"), "ours").ok);
    EXPECT_FALSE(QFileInfo(path("linked")).isSymLink());
    EXPECT_EQ(files.readOwn(path("linked"), 100), QByteArray("ours"));
    // The target does not exist, so a write that followed the link would create "absent" in the
    // outside folder, and the listing there would no longer be just "file".
    ASSERT_TRUE(QFile::link(outside("absent"), path("dangling")));
    ASSERT_TRUE(files.writeAtomically(path("dangling"), "ours").ok);
    EXPECT_FALSE(QFileInfo(path("dangling")).isSymLink());
    expectOutsideUntouched();
}

TEST_F(DiskFileSystemLinkTest, OwnFoldersReplaceALinkAndLeaveItsTargetAlone) {
    // Under the data root every folder of the path is checked; a link is set aside, not followed.
    ASSERT_TRUE(files.makeDirectories(path("Tavrin Orbel")));
    ASSERT_TRUE(QFile::link(m_outside.path(), path("Tavrin Orbel/Ambrix")));
    // The link sits in the middle of this path, not at its end: checking only the last folder
    // would create Items inside the outside folder.
    ASSERT_TRUE(files.makePrivateDirectory(path("Tavrin Orbel/Ambrix/Items")));
    EXPECT_TRUE(files.isRealDirectory(path("Tavrin Orbel/Ambrix")));
    EXPECT_TRUE(files.isRealDirectory(path("Tavrin Orbel/Ambrix/Items")));
    // The link is kept under a new name and still points to the outside folder, so nothing the
    // user had is lost.
    EXPECT_EQ(QFileInfo(path("Tavrin Orbel/Ambrix.corrupt")).symLinkTarget(), m_outside.path());
    // The mask 0x0077 keeps the digits of group and others; zero means that only the owner has
    // access.
    EXPECT_EQ((QFileInfo(path("Tavrin Orbel/Ambrix/Items")).permissions() & 0x0077).toInt(), 0);
    // A file where a folder should be stays as it is, and no folder is made.
    ASSERT_TRUE(files.writeAtomically(path("Tavrin Orbel/Varal"), "x").ok);
    EXPECT_FALSE(files.makeOwnDirectory(path("Tavrin Orbel/Varal/A")));
    EXPECT_EQ(files.read(path("Tavrin Orbel/Varal")), QByteArray("x"));
    // A link to a folder does not count as a real folder, even though its target is one.
    EXPECT_FALSE(files.isRealDirectory(path("Tavrin Orbel/Ambrix.corrupt")));
    expectOutsideUntouched();
}

class SimFileSystemTest : public test::SimTest {};

TEST_F(SimFileSystemTest, ItemsAreBornAtTheSimulatedTime) {
    auto& files = *sim.fileSystem;
    const QString folder = home() + "/a/b";
    // Simulated time stands still until advance() is called, so the folders made next carry
    // exactly this date.
    const QDateTime made = sim.scheduler->now();
    ASSERT_TRUE(files.makeDirectories(folder));
    sim.scheduler->advance(1h);
    ASSERT_TRUE(files.writeAtomically(folder + "/f", "x").ok);
    sim.scheduler->advance(1h);
    ASSERT_TRUE(files.hardLink(folder + "/f", folder + "/link").ok);
    ASSERT_TRUE(files.copyItem(folder + "/f", folder + "/copy").ok);

    // Both folders made by the single call are dated, the parent as well as the last one.
    EXPECT_EQ(files.creationDate(home() + "/a"), made);
    EXPECT_EQ(files.creationDate(folder), made);
    EXPECT_EQ(files.creationDate(folder + "/f"), made.addSecs(3600));
    EXPECT_EQ(files.creationDate(folder + "/link"), made.addSecs(3600)); // one file, two names
    // A copy is a new file, born when it is copied: two advances of an hour give 7200 seconds,
    // while the file it came from keeps 3600.
    EXPECT_EQ(files.creationDate(folder + "/copy"), made.addSecs(7200));

    const QDateTime pinned(QDate(2020, 1, 1), QTime(8, 0), Qt::UTC);
    files.pinCreationDate(folder, pinned);
    EXPECT_EQ(files.creationDate(folder), pinned);

    // Removing the tree has to drop the dates below it as well, pinned ones included; otherwise
    // the folder made again below would still show 2020.
    ASSERT_TRUE(files.remove(home() + "/a"));
    EXPECT_EQ(files.creationDate(folder + "/f"), std::nullopt);
    ASSERT_TRUE(files.makeDirectories(folder));
    EXPECT_EQ(files.creationDate(folder), sim.scheduler->now()); // made again, born again
}

TEST_F(SimFileSystemTest, ALinkOrCopyCanBeMadeToFail) {
    auto& files = *sim.fileSystem;
    const QString source = home() + "/f";
    ASSERT_TRUE(files.writeAtomically(source, "x").ok);
    // Both failures are set before either operation runs, so each must be used up by its own kind:
    // the failing link may not consume the failure meant for the copy.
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
