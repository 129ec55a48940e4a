/*
 * Checks how clipboard content is hashed and how copied images are reduced to a hash and an
 * optional thumbnail. Test images are drawn and encoded in memory, and the encoded bytes go
 * through digestImage, whose hash must equal contentHash of those same bytes whether or not a
 * thumbnail came out. The last test takes the background route, where the result arrives through a
 * callback once the simulated scheduler is drained.
 */
#include "clipboard-history/ImageDigest.h"
#include "clipboard-history/ContentHash.h"
#include "tests/support/SimTest.h"

#include <QBuffer>
#include <QImage>

#include <cstring>

namespace orbel::ambrix {
namespace {

QByteArray encodedImage(int width, int height, const char* format = "PNG") {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

TEST(ContentHashTest, IsTheSha256InLowerCaseHex) {
    EXPECT_EQ(contentHash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(contentHash(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(ContentHashTest, ATextIsHashedAsItsPrefixedUtf8WhateverItsLength) {
    // The second text puts a character of two UTF-16 units across the encoder's first piece.
    const QString astral = QString::fromUtf8("\xF0\x9F\x93\x8B");
    // The 1048575 letters fill units 0 to 1048574, so the astral character's two units sit at
    // 1048575 and 1048576, on either side of 2^20. The null string must hash like the bare prefix.
    for (const QString& text : {QString::fromUtf8("olá"), QString(1048575, 'a') + astral + "fim", QString()})
        EXPECT_EQ(textContentHash(text), contentHash(("text:" + text).toUtf8())) << text.size();
}

TEST(ImageDigestTest, ThumbnailFitsTheLongestSideAndKeepsTheCopiedSize) {
    // 720 / 1920 is 0.375, and 1080 times that is 405; for the tall image 720 / 3000 is 0.24,
    // which turns 1000 into 240. Images whose longest side is 720 or less keep their size.
    const struct {
        int width, height;
        const char* format;
        QSize thumbnail;
    } cases[] = {
        {1920, 1080, "PNG", {720, 405}},
        {1000, 3000, "JPEG", {240, 720}},
        {720, 10, "PNG", {720, 10}},
        {30, 20, "PNG", {30, 20}}, // never enlarged
    };
    for (const auto& c : cases) {
        const QByteArray data = encodedImage(c.width, c.height, c.format);
        const ImageDigest digest = digestImage(data);
        EXPECT_EQ(digest.hash, contentHash(data));
        ASSERT_TRUE(digest.thumbnail) << c.width << "x" << c.height;
        EXPECT_EQ(digest.thumbnail->width, c.width);
        EXPECT_EQ(digest.thumbnail->height, c.height);
        EXPECT_EQ(digest.thumbnail->image.size(), c.thumbnail);
        ASSERT_TRUE(digest.thumbnail->png);
        EXPECT_EQ(QImage::fromData(*digest.thumbnail->png, "PNG").size(), c.thumbnail);
    }
}

TEST(ImageDigestTest, AnImageAboveThePixelCapIsHashedButNotDecoded) {
    const QByteArray data = encodedImage(100, 100);
    // The cap is inclusive: 100 by 100 is 10000 pixels, which passes at 10000 and is refused at
    // 9999.
    EXPECT_TRUE(digestImage(data, kThumbnailMaxPixel, 100 * 100).thumbnail);
    const ImageDigest capped = digestImage(data, kThumbnailMaxPixel, 100 * 100 - 1);
    EXPECT_EQ(capped.hash, contentHash(data));
    EXPECT_FALSE(capped.thumbnail);
}

TEST(ImageDigestTest, AGreyscaleImageJustUnderThePixelCapGetsItsThumbnail) {
    // 56 megapixels of 8-bit grey: more than Qt decodes by default.
    QImage image(8000, 7000, QImage::Format_Grayscale8);
    // One byte a pixel, so width bytes fill a row; going through scanLine keeps clear of any
    // padding between rows.
    for (int y = 0; y < image.height(); ++y)
        std::memset(image.scanLine(y), y % 256, image.width());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG", 100));
    // Lets go of the 56 million bytes of pixels before the decode needs its own.
    image = QImage();

    const ImageDigest digest = digestImage(png);
    ASSERT_TRUE(digest.thumbnail);
    EXPECT_EQ(digest.thumbnail->width, 8000);
    EXPECT_EQ(digest.thumbnail->height, 7000);
    EXPECT_EQ(digest.thumbnail->image.size(), QSize(720, 630));
}

TEST(ImageDigestTest, DataThatIsNoImageHasNoThumbnail) {
    const ImageDigest digest = digestImage("not an image");
    EXPECT_EQ(digest.hash, contentHash("not an image"));
    EXPECT_FALSE(digest.thumbnail);
}

class ImageDigestBackgroundTest : public test::SimTest {};

TEST_F(ImageDigestBackgroundTest, WorkRunsOffTheCallerAndTheResultComesBackLater) {
    const QByteArray data = encodedImage(1600, 900);
    std::optional<ImageDigest> result;
    // The callback writes into a local by reference, so drain has to run it before this scope
    // ends.
    digestImageInBackground(*sim.scheduler, data, [&](ImageDigest digest) { result = std::move(digest); });
    EXPECT_FALSE(result) << "nothing is decoded on the calling thread";
    sim.scheduler->drain();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->hash, contentHash(data));
    ASSERT_TRUE(result->thumbnail);
    EXPECT_EQ(result->thumbnail->image.size(), QSize(720, 405));
}

} // namespace
} // namespace orbel::ambrix
