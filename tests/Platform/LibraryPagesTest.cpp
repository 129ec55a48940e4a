#include "Platform/Linux/LibraryPages.h"

#include <QFile>
#include <QFileInfo>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>

#include <dlfcn.h>

namespace orbel::platform::linuxbackend {
namespace {

// The kilobytes of a library's file this process has resident in its read-only mappings (copies
// the process made of its own, such as relocated pointers, left out), from /proc/self/smaps.
long residentFileKB(const std::string& path) {
    QFile smaps("/proc/self/smaps");
    if (!smaps.open(QIODevice::ReadOnly))
        return -1;
    long total = 0;
    bool counting = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 6 && fields[0].contains('-')) // a mapping's first line
            counting = fields[5].toStdString() == path && !fields[1].contains('w');
        else if (counting && fields.size() == 3 && fields[0] == "Rss:")
            total += fields[1].toLong();
        else if (counting && fields.size() == 3 && fields[0] == "Anonymous:")
            total -= fields[1].toLong();
    }
    return total;
}

// One of the two builds of LibraryPagesFixture.cpp, loaded.
struct Fixture {
    explicit Fixture(const char* path)
        : path(path), handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)),
          sum(reinterpret_cast<std::uint32_t (*)(std::size_t)>(dlsym(handle, "library_pages_fixture_sum"))),
          count(reinterpret_cast<std::uint32_t (*)()>(dlsym(handle, "library_pages_fixture_count"))) {}
    ~Fixture() {
        if (handle)
            dlclose(handle);
    }
    bool loaded() const { return sum && count; }

    std::string path;
    void* handle;
    std::uint32_t (*sum)(std::size_t);
    std::uint32_t (*count)();
};

// What the fixture's table sums to, worked out here.
std::uint32_t expectedSum() {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < 64 * 1024; ++i)
        sum += static_cast<std::uint32_t>(i * 2654435761u);
    return sum;
}

TEST(LibraryPagesTest, ReleasedReadOnlyPagesLeaveOnlyTheNamedLibraryAndComeBackOnItsNextUse) {
    Fixture released(LIBRARY_PAGES_FIXTURE_A);
    Fixture kept(LIBRARY_PAGES_FIXTURE_B);
    ASSERT_TRUE(released.loaded()) << dlerror();
    ASSERT_TRUE(kept.loaded());

    for (Fixture* fixture : {&released, &kept}) {
        ASSERT_EQ(fixture->sum(1), expectedSum());
        ASSERT_EQ(fixture->count(), 1u);
    }
    const long tableKB = 64 * 1024 * sizeof(std::uint32_t) / 1024;
    ASSERT_GE(residentFileKB(released.path), tableKB) << "the table was read";
    const long keptKB = residentFileKB(kept.path);

    releaseReadOnlyPages({released.path});
    EXPECT_EQ(residentFileKB(released.path), 0) << "the code and the table left the resident memory";
    EXPECT_EQ(residentFileKB(kept.path), keptKB) << "a library not named kept its pages";

    EXPECT_EQ(released.sum(1), expectedSum()) << "the table reads as before";
    EXPECT_EQ(released.count(), 2u) << "the library's writable data was kept";
    EXPECT_GE(residentFileKB(released.path), tableKB) << "its pages came back as they were used";
}

// What a library brought is what it needs and nothing more: not a library another thread loaded
// while it was being opened, nor one that was in the process before.
TEST(LibraryPagesTest, ALibraryBroughtWhatItNeedsNotWhatWasLoadedBesideIt) {
    const LibraryPaths before = loadedLibraries();
    Fixture module(LIBRARY_PAGES_FIXTURE_A);
    Fixture loadedBeside(LIBRARY_PAGES_FIXTURE_B);
    ASSERT_TRUE(module.loaded()) << dlerror();
    ASSERT_TRUE(loadedBeside.loaded());
    EXPECT_THAT(librariesBroughtBy(reinterpret_cast<const void*>(module.sum), before),
                ::testing::UnorderedElementsAre(module.path, LIBRARY_PAGES_DEPENDENCY));
    EXPECT_THAT(librariesBroughtBy(reinterpret_cast<const void*>(loadedBeside.sum), before),
                ::testing::ElementsAre(loadedBeside.path));
}

} // namespace
} // namespace orbel::platform::linuxbackend
