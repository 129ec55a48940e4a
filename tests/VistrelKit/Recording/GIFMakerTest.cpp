#include "VistrelKit/Recording/GIFMaker.h"
#include "MovieFixtures.h"
#include "VistrelKit/Recording/MovieReader.h"

#include <QFile>

#include <algorithm>
#include <set>

namespace orbel::vistrel {
namespace {

using test::colourOf;
using test::filled;
using test::near;

TEST(GIFMakerSampling, takesTwelveFramesASecondAndAtLeastOne) {
    struct Case {
        double duration;
        std::size_t count;
        double last;
    };
    for (const Case& c :
         {Case{0.05, 1, 0.0}, Case{0.1, 1, 0.0}, Case{1.0, 12, 11 / 12.0}, Case{2.5, 30, 29 / 12.0}}) {
        const std::vector<double> times = GIFMaker::sampleTimes(c.duration);
        ASSERT_EQ(times.size(), c.count) << c.duration;
        EXPECT_DOUBLE_EQ(times.front(), 0.0);
        EXPECT_DOUBLE_EQ(times.back(), c.last) << c.duration;
        EXPECT_LE(times.back(), c.duration);
    }
}

TEST(GIFMakerSampling, fitsInsideNineHundredSixtyPixels) {
    EXPECT_EQ(GIFMaker::fittedSize(QSize(1920, 1080)), QSize(960, 540));
    EXPECT_EQ(GIFMaker::fittedSize(QSize(600, 1200)), QSize(480, 960));
    EXPECT_EQ(GIFMaker::fittedSize(QSize(400, 300)), QSize(400, 300));
}

class GIFMakerTest : public orbel::test::SimTest {
protected:
    QString movie() const { return home() + "/movie.mp4"; }
    QString gif() const { return home() + "/movie.gif"; }
};

TEST_F(GIFMakerTest, framesComeFromEveryTwelfthOfASecondAndLoopForever) {
    // 24 frames a second for one second: the frame at i/12 s is frame 2i.
    ASSERT_EQ(test::writeMovie(*sim.scheduler, movie(), QSize(1280, 720), 24, 24,
                               [](int k) { return filled(QSize(1280, 720), colourOf(k)); })
                  .status,
              MovieResult::Status::written);
    const platform::Result made = GIFMaker::make(movie(), gif());
    ASSERT_TRUE(made) << made.message.toStdString();

    MovieReader reader(gif());
    ASSERT_TRUE(reader.isOpen());
    EXPECT_EQ(reader.codecName(), "gif");
    EXPECT_EQ(reader.size(), QSize(960, 540));
    int index = 0;
    while (auto frame = reader.next()) {
        // GIF delays are whole hundredths: 8 or 9 of them, never drifting from i/12.
        EXPECT_NEAR(frame->time, index / 12.0, 0.006) << "frame " << index;
        EXPECT_TRUE(near(frame->image.pixel(480, 270), colourOf(2 * index))) << "frame " << index;
        ++index;
    }
    EXPECT_EQ(index, 12);

    QFile file(gif());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The application extension that makes it loop, with a count of 0: for ever.
    EXPECT_TRUE(file.readAll().contains(QByteArray("NETSCAPE2.0\x03\x01\x00\x00", 16)));
}

TEST_F(GIFMakerTest, aMovieThatDroppedFramesHoldsEachFrameUntilTheNext) {
    // A loaded machine recorded only two frames a second: 0, 0.5, 1.0 and 1.5 s, the last
    // playing until 2 s.
    MovieWriterOrError made = VideoWriter::create(movie(), QSize(320, 240), 30);
    ASSERT_TRUE(made.writer) << made.error.toStdString();
    for (int k = 0; k < 4; ++k)
        made.writer->append({filled(QSize(320, 240), colourOf(k)), 100.0 + k * 0.5});
    MovieResult written;
    made.writer->finish([&](MovieResult r) { written = r; });
    sim.scheduler->drain();
    ASSERT_EQ(written.status, MovieResult::Status::written) << written.message.toStdString();
    MovieReader source(movie());
    const double duration = source.duration();
    ASSERT_GT(duration, 1.5);

    ASSERT_TRUE(GIFMaker::make(movie(), gif()));
    MovieReader reader(gif());
    int index = 0;
    double last = 0;
    while (auto frame = reader.next()) {
        // Sample i/12 s shows the movie frame recorded at or before it.
        const int shown = std::min(3, index / 6);
        EXPECT_TRUE(near(frame->image.pixel(160, 120), colourOf(shown))) << "frame " << index;
        last = frame->time;
        ++index;
    }
    EXPECT_EQ(std::size_t(index), GIFMaker::sampleTimes(duration).size());
    // It plays as long as the movie, less the last twelfth.
    EXPECT_NEAR(last, (index - 1) / 12.0, 0.02);
    EXPECT_GT(last + 1 / 12.0, duration - 1 / 12.0);
}

TEST_F(GIFMakerTest, aSmoothGradientKeepsItsShades) {
    ASSERT_EQ(test::writeMovie(*sim.scheduler, movie(), QSize(512, 64), 6, 24,
                               [](int) {
                                   QImage image(512, 64, QImage::Format_RGB32);
                                   for (int x = 0; x < 512; ++x)
                                       for (int y = 0; y < 64; ++y)
                                           image.setPixel(x, y, qRgb(x / 2, 40, 255 - x / 2));
                                   return image;
                               })
                  .status,
              MovieResult::Status::written);
    ASSERT_TRUE(GIFMaker::make(movie(), gif()));
    MovieReader reader(gif());
    auto frame = reader.next();
    ASSERT_TRUE(frame);
    std::set<int> reds;
    for (int x = 0; x < 512; ++x)
        reds.insert(qRed(frame->image.pixel(x, 32)));
    // A fixed web palette has six levels per channel; a palette of the frame's own colours many more.
    EXPECT_GT(reds.size(), 60u);
}

TEST_F(GIFMakerTest, aMovieThatCannotBeReadLeavesNoGif) {
    QFile broken(movie());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a movie");
    broken.close();
    const platform::Result made = GIFMaker::make(movie(), gif());
    EXPECT_FALSE(made);
    EXPECT_FALSE(made.message.isEmpty());
    EXPECT_FALSE(QFile::exists(gif()));
}

} // namespace
} // namespace orbel::vistrel
