/*
 * Records movies to a real file and decodes them again, so codec, size, times and colours are
 * judged on what reached the disk. Frames go in with a time in seconds, finish closes the movie
 * and hands back its status, and only then does MovieReader open the file. makeWriter and the
 * readers share one path in the test's home, so each test works on a single movie.
 */
#include "VistrelKit/Recording/VideoWriter.h"
#include "MovieFixtures.h"
#include "VistrelKit/Recording/MovieReader.h"
#include "tests/support/SimTest.h"

#include <QDir>
#include <QFile>

#include <cmath>

namespace orbel::vistrel {
namespace {

using test::colourOf;
using test::filled;
using test::near;

constexpr QSize kSize(320, 240);

class VideoWriterTest : public orbel::test::SimTest {
protected:
    QString moviePath() const { return home() + "/movie.mp4"; }

    std::shared_ptr<MovieWriter> makeWriter(QSize size = kSize) {
        MovieWriterOrError made = VideoWriter::create(moviePath(), size, 30);
        EXPECT_TRUE(made.writer) << made.error.toStdString();
        return made.writer;
    }

    MovieResult finish(MovieWriter& writer) {
        std::optional<MovieResult> result;
        // The callback writes to a local by reference, so the scheduler is drained before this
        // function returns.
        writer.finish([&](MovieResult r) { result = r; });
        sim.scheduler->drain();
        EXPECT_TRUE(result) << "finishing never reported";
        return result.value_or(MovieResult{MovieResult::Status::failed, "none"});
    }
};

TEST_F(VideoWriterTest, writesH264FramesOnATimeLineFromTheFirstFrame) {
    auto writer = makeWriter();
    // Starting far from zero shows that times count from the first frame: frame 15 goes in at
    // 5000.75 and comes back at 0.5.
    const double start = 5000.25;
    for (int i = 0; i < 30; ++i)
        writer->append({filled(kSize, colourOf(i)), start + i / 30.0});
    ASSERT_EQ(finish(*writer).status, MovieResult::Status::written);

    MovieReader reader(moviePath());
    ASSERT_TRUE(reader.isOpen()) << reader.error().toStdString();
    EXPECT_EQ(reader.codecName(), "h264");
    EXPECT_EQ(reader.size(), kSize);
    // 30 frames of 1/30 s.
    EXPECT_NEAR(reader.duration(), 1.0, 0.01);
    int count = 0;
    while (auto frame = reader.next()) {
        EXPECT_NEAR(frame->time, count / 30.0, 0.002) << "frame " << count;
        EXPECT_TRUE(near(frame->image.pixel(160, 120), colourOf(count))) << "frame " << count;
        ++count;
    }
    EXPECT_EQ(count, 30);
}

TEST_F(VideoWriterTest, framesThatAreNotWholeAreLeftOutAndTheTimeLineStartsAfterThem) {
    auto writer = makeWriter();
    // If either of these two set the origin, the first whole frame would land about one second in,
    // not at 0.
    writer->append({QImage(), 10.0});
    writer->append({filled(QSize(160, 120), Qt::red), 10.1});
    for (int i = 0; i < 6; ++i)
        writer->append({filled(kSize, colourOf(i)), 11.0 + i / 30.0});
    // A frame that comes back in time has no place after the ones before it.
    writer->append({filled(kSize, Qt::white), 11.0});
    ASSERT_EQ(finish(*writer).status, MovieResult::Status::written);

    MovieReader reader(moviePath());
    std::vector<double> times;
    while (auto frame = reader.next())
        times.push_back(frame->time);
    // Stops the test here when the count is wrong, as front() and back() need a vector that isn't
    // empty.
    ASSERT_EQ(times.size(), 6u);
    EXPECT_NEAR(times.front(), 0.0, 0.002);
    EXPECT_NEAR(times.back(), 5 / 30.0, 0.002);
}

TEST_F(VideoWriterTest, aWriterWithoutFramesDeletesItsFile) {
    auto writer = makeWriter();
    ASSERT_TRUE(QFile::exists(moviePath()));
    // The wrong size keeps this frame out, so the movie still counts as empty.
    writer->append({filled(QSize(64, 64), Qt::red), 1.0});
    EXPECT_EQ(finish(*writer).status, MovieResult::Status::empty);
    EXPECT_FALSE(QFile::exists(moviePath()));
}

TEST_F(VideoWriterTest, aPlaceThatCannotBeWrittenIsRefusedAtOnce) {
    MovieWriterOrError made = VideoWriter::create(home() + "/no such folder/movie.mp4", kSize, 30);
    EXPECT_FALSE(made.writer);
    EXPECT_FALSE(made.error.isEmpty());
}

TEST_F(VideoWriterTest, bitRateIsFourBitsPerPixelAndNeverBelowTwoMegabits) {
    // 640 x 360 x 4 gives 921,600, which is raised to the floor; 2000 x 1000 x 4 gives 8,000,000
    // and stands.
    EXPECT_EQ(VideoWriter::bitRate(QSize(640, 360)), 2'000'000);
    EXPECT_EQ(VideoWriter::bitRate(QSize(2000, 1000)), 8'000'000);
    EXPECT_EQ(VideoWriter::bitRate(QSize(2, 2)), 2'000'000);
}

} // namespace
} // namespace orbel::vistrel
