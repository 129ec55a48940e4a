/*
 * Checks the reuse of image memory by comparing pixel addresses and the count of spare pieces. A
 * picture's memory returns to the recycler once its last QImage copy is gone, and is then handed
 * out again for a picture of the same size.
 */
#include "Platform/Linux/ImageRecycler.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

using platform::linuxbackend::ImageRecycler;

TEST(ImageRecyclerTest, ADroppedPicturesMemoryServesTheNextOneButNeverWhileACopyLives) {
    const auto recycler = ImageRecycler::create();
    QImage first = recycler->take(QSize(64, 32));
    ASSERT_EQ(first.size(), QSize(64, 32));
    EXPECT_EQ(first.format(), QImage::Format_RGB32);
    first.fill(Qt::red);
    const uchar* memory = first.constBits();

    // QImage shares its pixels between copies, so clearing the first picture below still leaves
    // one holder.
    const QImage copy = first;
    first = QImage();
    QImage second = recycler->take(QSize(64, 32));
    EXPECT_NE(second.constBits(), memory) << "a copy still holds that memory";
    second.fill(Qt::blue);
    // Had the memory been reused, filling the second picture would have turned this pixel blue.
    EXPECT_EQ(copy.pixel(10, 10), qRgb(255, 0, 0));

    const uchar* secondMemory = second.constBits();
    second = QImage();
    EXPECT_EQ(recycler->take(QSize(64, 32)).constBits(), secondMemory);
}

TEST(ImageRecyclerTest, MemoryOfAnotherSizeIsNotUsedAndAPictureMayOutliveTheRecycler) {
    auto recycler = ImageRecycler::create();
    // The returned picture is a temporary that dies at the end of this statement, so its memory is
    // spare at once.
    recycler->take(QSize(64, 32));
    EXPECT_EQ(recycler->spareCount(), 1u);
    const QImage other = recycler->take(QSize(32, 32));
    EXPECT_EQ(recycler->spareCount(), 1u) << "the 64 × 32 memory waits for a picture of its size";

    QImage last = recycler->take(QSize(8, 8));
    last.fill(Qt::green);
    // The last picture is still alive here, so its clean-up later has to cope with a recycler that
    // is gone.
    recycler.reset();
    EXPECT_EQ(last.pixel(1, 1), qRgb(0, 255, 0));
    // Its memory is simply freed.
    last = QImage();
}

TEST(ImageRecyclerTest, OnlyAFewPiecesOfMemoryAreKept) {
    const auto recycler = ImageRecycler::create();
    {
        // All ten are held at the same time, so none can reuse another's memory; they are given
        // back together when the block ends.
        std::vector<QImage> alive;
        for (int i = 0; i < 10; ++i)
            alive.push_back(recycler->take(QSize(16, 16)));
    }
    EXPECT_LE(recycler->spareCount(), 4u);
    EXPECT_GE(recycler->spareCount(), 1u);
}

} // namespace
} // namespace orbel
