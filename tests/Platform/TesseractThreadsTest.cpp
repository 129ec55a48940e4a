// What the real text engine costs in threads, and how a request nobody waits for any more ends.
#include "Platform/Linux/LibraryPages.h"
#include "Platform/Linux/LinuxRecognition.h"
#include "Platform/Linux/LinuxScheduler.h"
#include "Platform/Linux/TesseractTextReader.h"
#include "Platform/Linux/TextRegions.h"
#include "Platform/Sim/SimLog.h"
#include "tests/support/WaitFor.h"

#include <QDir>
#include <QEventLoop>
#include <QFont>
#include <QPainter>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORBEL_SANITIZER_ALLOCATOR 1
// The sanitizers' runtimes export it; GCC ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace orbel::platform::linuxbackend {
namespace {

// Bytes this process holds from the allocator, mapped blocks included.
std::size_t heldBytes() {
#ifdef ORBEL_SANITIZER_ALLOCATOR
    // A sanitizer's allocator serves every allocation; glibc's counters then stay at zero.
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

int threadCount() {
    return static_cast<int>(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Dark lines of text on white, in 8-bit grey as the engine reads pages.
QImage textPage() {
    QImage page(900, 160, QImage::Format_Grayscale8);
    page.fill(255);
    QPainter painter(&page);
    QFont font("DejaVu Sans");
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(20, 40, "Contato: ana.souza@exemplo.com.br, telefone (11) 98765-4321");
    painter.drawText(20, 90, "Chave de acesso sk-live-4f9a8b7c6d5e4f3a2b1c0d9e8f7a6b5c");
    painter.drawText(20, 140, "Reunião na quinta-feira às 15h com a equipe de produto");
    return page;
}

class TesseractThreadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TesseractTextReader::languageDataAvailable())
            GTEST_SKIP() << "Tesseract language data \"por+eng\" is not installed";
    }
};

// An engine is handed to whichever worker is free; on that worker's thread, as on the one that
// loaded it, the reading starts no team of threads of its own.
TEST_F(TesseractThreadsTest, AReadingKeepsToTheThreadThatAsks) {
    TesseractTextReader reader;
    ASSERT_TRUE(reader.load());
    const QImage page = textPage();
    const std::vector<TextRegion> regions = findTextRegions(page, 64);
    ASSERT_FALSE(regions.empty());

    // Counted on the worker: the first thread started may bring a runtime's own along
    // (ThreadSanitizer's).
    int before = 0;
    int during = 0;
    std::size_t lines = 0;
    std::thread worker([&] {
        before = threadCount();
        for (const TextRegion& region : regions)
            lines += reader.read(page, region).size();
        // A team's threads stay parked for the thread that made it, as long as it lives.
        during = threadCount();
    });
    worker.join();
    EXPECT_GT(lines, 0u) << "the page was read";
    EXPECT_EQ(during, before) << "threads besides the worker itself ran the reading";
}

// A request cancelled before an engine takes it never loads, reads or answers; the one behind it
// answers as usual.
TEST_F(TesseractThreadsTest, ACancelledRequestNeverAnswers) {
    auto scheduler = std::make_shared<LinuxScheduler>();
    LinuxRecognition recognition(scheduler, std::make_shared<sim::SimLog>(), 1);
    auto cancelled = Recognition::makeCancellation();
    int cancelledAnswers = 0;
    std::optional<std::size_t> answered;
    QEventLoop loop;
    recognition.recognizeText(
        textPage(), [&](std::vector<TextObservation>) { ++cancelledAnswers; },
        RecognitionUse::backgroundCheck, cancelled);
    *cancelled = true;
    recognition.recognizeText(
        textPage(),
        [&](std::vector<TextObservation> lines) {
            answered = lines.size();
            loop.quit();
        },
        RecognitionUse::backgroundCheck);
    QTimer::singleShot(180000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(answered) << "the request behind it was answered";
    EXPECT_GT(*answered, 0u);
    // Answers are posted in order: the cancelled one would have come first.
    EXPECT_EQ(cancelledAnswers, 0);
}

// The dictionaries an engine loaded stay with Tesseract once the engine is gone, megabytes of them,
// until they are dropped; an engine made after that loads them again and reads as before.
TEST_F(TesseractThreadsTest, DictionariesOutliveTheirEngineUntilDroppedAndLoadAgain) {
    const QImage page = textPage();
    const std::vector<TextRegion> regions = findTextRegions(page, 64);
    ASSERT_FALSE(regions.empty());
    const auto readLines = [&] {
        TesseractTextReader reader;
        EXPECT_TRUE(reader.load());
        std::size_t lines = 0;
        for (const TextRegion& region : regions)
            lines += reader.read(page, region).size();
        return lines;
    };
    ASSERT_GT(readLines(), 0u);

    const std::size_t kept = heldBytes();
    TesseractTextReader::dropUnusedLanguageData();
    EXPECT_GT(kept, heldBytes() + (1u << 20)) << "no dictionary was let go";
    EXPECT_GT(readLines(), 0u) << "an engine made after the drop reads";
}

// Once the last engine has been released, whatever else only readings use may go: here the
// read-only pages of every library in the process, Tesseract's among them. The next check loads
// an engine again, faults back what it reads with, and reads the same lines.
TEST_F(TesseractThreadsTest, AfterTheLastEngineIsReleasedTheNextCheckReadsAsBefore) {
    auto scheduler = std::make_shared<LinuxScheduler>();
    std::atomic<int> releases{0};
    LinuxRecognition recognition(scheduler, std::make_shared<sim::SimLog>(), 1, Duration(0.1), [&releases] {
        releaseReadOnlyPages(loadedLibraries());
        ++releases;
    });
    const auto check = [&] {
        std::optional<QStringList> lines;
        recognition.recognizeText(
            textPage(),
            [&lines](std::vector<TextObservation> found) {
                lines.emplace();
                for (const TextObservation& line : found)
                    *lines << line.topCandidate()->string();
            },
            RecognitionUse::backgroundCheck);
        EXPECT_TRUE(test::waitFor([&] { return lines.has_value(); }, 180000)) << "the check answered";
        return lines.value_or(QStringList());
    };

    const QStringList first = check();
    ASSERT_FALSE(first.isEmpty());
    ASSERT_TRUE(test::waitFor([&] { return releases > 0; }, 180000)) << "the engine was released";
    EXPECT_EQ(check(), first);
}

} // namespace
} // namespace orbel::platform::linuxbackend
