// OpenMP's parallel regions as the recognition module's libraries reach them: through the dynamic
// linker, which must find the module's own entry points before libgomp's for those libraries
// alone. This suite links no engine, so, as in the program, only loading the module brings
// Tesseract, while libgomp is already in (Qt brings it).
#include "Platform/Linux/LazyRecognition.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>

namespace {

using namespace orbel::platform;
using linuxbackend::kRecognitionModuleEntry;
using linuxbackend::kRecognitionModuleLookup;

// An entry point as the module's own libraries find it.
template <typename Function> Function moduleEntry(const char* name) {
    const LoadedModule module = loadModuleAt(QStringLiteral(RECOGNITION_MODULE), name, kRecognitionModuleLookup);
    return reinterpret_cast<Function>(module.entry);
}

using Body = void (*)(void*);

struct Visits {
    std::vector<std::thread::id> threads;
    std::vector<int> levels;
};

// A region asked for eight threads, as Tesseract asks for its network's gates.
TEST(OneThreadOpenMpTest, ARegionRunsOnceOnTheThreadThatOpensItWithNoTeam) {
    const auto parallel = moduleEntry<void (*)(Body, void*, unsigned, unsigned)>("GOMP_parallel");
    // libgomp's: how many regions enclose the caller, teams of one among them.
    static const auto level = moduleEntry<int (*)()>("omp_get_level");
    ASSERT_TRUE(parallel && level);
    Visits run;
    parallel(
        [](void* data) {
            auto* run = static_cast<Visits*>(data);
            run->threads.push_back(std::this_thread::get_id());
            run->levels.push_back(level());
        },
        &run, 8, 0);
    EXPECT_EQ(run.threads, std::vector{std::this_thread::get_id()});
    EXPECT_EQ(run.levels, std::vector{0}) << "libgomp made a team for the region";
}

// Sections are handed out once each, in order, and a region opened inside one keeps its own count.
TEST(OneThreadOpenMpTest, SectionsRunOnceEachAndNestedRegionsCountTheirOwn) {
    using Next = unsigned (*)();
    using End = void (*)();
    static const auto parallelSections =
        moduleEntry<void (*)(Body, void*, unsigned, unsigned, unsigned)>("GOMP_parallel_sections");
    static const auto sectionsNext = moduleEntry<Next>("GOMP_sections_next");
    static const auto sectionsEnd = moduleEntry<End>("GOMP_sections_end_nowait");
    ASSERT_TRUE(parallelSections && sectionsNext && sectionsEnd);
    struct Handed {
        std::vector<unsigned> outer;
        std::vector<unsigned> inner;
    } handed;
    parallelSections(
        [](void* data) {
            auto* handed = static_cast<Handed*>(data);
            for (unsigned section = sectionsNext(); section != 0; section = sectionsNext()) {
                handed->outer.push_back(section);
                if (section != 2)
                    continue;
                parallelSections(
                    [](void* data) {
                        for (unsigned inner = sectionsNext(); inner != 0; inner = sectionsNext())
                            static_cast<Handed*>(data)->inner.push_back(inner);
                        sectionsEnd();
                    },
                    handed, 4, 2, 0);
            }
            sectionsEnd();
        },
        &handed, 4, 3, 0);
    EXPECT_EQ(handed.outer, (std::vector<unsigned>{1, 2, 3}));
    EXPECT_EQ(handed.inner, (std::vector<unsigned>{1, 2}));
}

// Run again in a process of its own under the dynamic linker's trace: loads the module as the
// program does.
TEST(OneThreadOpenMpTest, LoadTheModule) {
    EXPECT_TRUE(moduleEntry<void*>(kRecognitionModuleEntry));
}

// Every OpenMP reference of Tesseract and Leptonica binds to the module (one it does not define
// would bind to libgomp and run with libgomp's team of one), and nothing else binds to the module
// but the program's look-up of its entry point.
TEST(OneThreadOpenMpTest, OnlyTheModulesLibrariesBindToItsEntryPoints) {
    if (!kOwnLibrariesFirstHonoured)
        GTEST_SKIP() << "a sanitizer's build loads the module programFirst";
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_DEBUG", "bindings");
    run.setProcessEnvironment(environment);
    run.start(QStringLiteral("/proc/self/exe"), {"--gtest_filter=OneThreadOpenMpTest.LoadTheModule"});
    ASSERT_TRUE(run.waitForFinished(120000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardOutput().toStdString();

    static const QRegularExpression binding(
        QStringLiteral("binding file (\\S+) \\[\\d+\\] to (\\S+) \\[\\d+\\]: normal symbol `([^']+)'"));
    static const QRegularExpression engineLibrary(QStringLiteral("/lib(tesseract|lept)[^/]*$"));
    const QString module = QFileInfo(QStringLiteral(RECOGNITION_MODULE)).canonicalFilePath();
    std::map<std::string, QString> openMpBindings; // library and symbol → the object it binds to
    std::set<std::string> othersBoundToTheModule;
    const QString trace = QString::fromLocal8Bit(run.readAllStandardError());
    for (const auto& match : binding.globalMatch(trace)) {
        const QString from = QFileInfo(match.captured(1)).canonicalFilePath();
        const QString to = QFileInfo(match.captured(2)).canonicalFilePath();
        const QString symbol = match.captured(3);
        const std::string reference = (match.captured(1) + " " + symbol).toStdString();
        if (from.contains(engineLibrary) && symbol.startsWith("GOMP_"))
            openMpBindings[reference] = to;
        else if (to == module && from != module && symbol != kRecognitionModuleEntry)
            othersBoundToTheModule.insert(reference);
    }
    ASSERT_FALSE(openMpBindings.empty()) << "no OpenMP reference of Tesseract's in the trace";
    for (const auto& [reference, to] : openMpBindings)
        EXPECT_TRUE(to == module) << reference << " binds to " << to.toStdString();
    EXPECT_TRUE(othersBoundToTheModule.empty()) << *othersBoundToTheModule.begin() << " binds to the module";
}

} // namespace
