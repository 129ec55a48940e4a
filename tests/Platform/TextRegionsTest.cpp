// The cut of a page into regions worth reading.
#include "Platform/Linux/TextRegions.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QPainter>

#include <algorithm>

namespace orbel::platform::linuxbackend {
namespace {

// The tests paint in RGB32 to have colours at hand; the region search is given 8-bit grey.
QImage gray(QImage image) {
    return image.convertToFormat(QImage::Format_Grayscale8);
}

QFont dejaVu(int pixelSize) {
    QFont font("DejaVu Sans");
    font.setPixelSize(pixelSize);
    return font;
}

// The rows and columns where `area` of a white page holds ink, or strokes darker than `below`.
QRect inkIn(const QImage& page, const QRect& area, int below = 250) {
    // A null rectangle united with a pixel gives that pixel, so the result grows to the tight
    // bounds of the ink and stays empty where there is none.
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(page.pixel(x, y)) < below)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

TEST(TextRegionsTest, AreasOfFlatColourRulesAndSpecksGiveNoRegions) {
    struct Case {
        const char* name;
        std::function<void(QPainter&)> draw;
    };
    const std::vector<Case> cases = {
        {"flat page", [](QPainter&) {}},
        {"filled rectangles",
         [](QPainter& p) {
             p.fillRect(QRect(20, 20, 200, 80), QColor(40, 90, 200));
             p.fillRect(QRect(260, 120, 100, 100), Qt::black);
         }},
        {"thin rule and specks",
         [](QPainter& p) {
             p.fillRect(QRect(10, 150, 380, 2), Qt::black);
             p.fillRect(QRect(50, 50, 2, 2), Qt::black);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage page(400, 240, QImage::Format_RGB32);
        page.fill(QColor(236, 236, 236));
        {
            // The inner block ends the painter before the page is converted and searched.
            QPainter painter(&page);
            c.draw(painter);
        }
        EXPECT_TRUE(findTextRegions(gray(page), 64).empty());
    }
}

// Reading order goes pane by pane, not row by row: the terminal's line at y 120 lies between the
// left pane's lines at 40 and 200, yet it is expected last.
TEST(TextRegionsTest, PanesApartAreSeparateRegionsInReadingOrder) {
    QImage page(800, 300, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.fillRect(QRect(420, 0, 380, 300), QColor(30, 30, 36)); // a dark terminal on the right
        painter.setFont(dejaVu(14));
        painter.setPen(Qt::black);
        painter.drawText(20, 40, "Primeiro painel, primeira linha");
        painter.drawText(20, 200, "Primeiro painel, mais abaixo");
        painter.setPen(QColor(220, 220, 220));
        painter.drawText(440, 120, "$ tail -f app.log");
    }
    const QImage grey = gray(page);
    const std::vector<TextRegion> regions = findTextRegions(grey, 64);
    ASSERT_EQ(regions.size(), 3u);
    // Where each text was drawn, in reading order.
    const std::vector<QRect> drawn = {QRect(0, 0, 400, 100), QRect(0, 150, 400, 100),
                                      QRect(420, 60, 380, 100)};
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(drawn[i].contains(regions[i].rect));
        // The font is 14 pixels high; 10 to 18 allows for how its height is measured but not for
        // two lines taken as one.
        EXPECT_GE(regions[i].lineHeight, 10);
        EXPECT_LE(regions[i].lineHeight, 18);
    }
}

TEST(TextRegionsTest, ALineOfTextIsOneRegionWhateverItsSize) {
    for (const int pixelSize : {14, 48, 96}) {
        SCOPED_TRACE(pixelSize);
        // The page is sized from the font: at 48 pixels it is 672 by 144, with the text starting
        // at 48 and its baseline at 96.
        QImage page(pixelSize * 14, pixelSize * 3, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            painter.setFont(dejaVu(pixelSize));
            painter.setPen(Qt::black);
            painter.drawText(pixelSize, pixelSize * 2, "Tavrin 2026 e uma nova");
        }
        const QImage grey = gray(page);
        // Four font heights are more than the page's three, so the band height gives no reason to
        // cut the line.
        const std::vector<TextRegion> regions = findTextRegions(grey, 4 * pixelSize);
        ASSERT_EQ(regions.size(), 1u);
        // At 128 only the darker strokes count as ink; the faint smoothed edge of a letter may
        // fall outside the region.
        EXPECT_TRUE(regions.front().rect.contains(inkIn(grey, grey.rect(), 128)));
    }
}

TEST(TextRegionsTest, ATallBlockIsCutIntoBandsBetweenItsLinesNeverThroughOne) {
    constexpr int kTop = 30;
    constexpr int kPitch = 19; // lines fall across the multiples of the band height
    constexpr int kLines = 14;
    QImage page(600, kTop * 2 + kPitch * kLines, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.setFont(dejaVu(14));
        painter.setPen(Qt::black);
        for (int i = 0; i < kLines; ++i)
            painter.drawText(24, kTop + kPitch * i + 14,
                             QStringLiteral("Linha %1 do extrato: Água, Pão e Ônibus").arg(i));
    }
    const QImage grey = gray(page);
    const std::vector<TextRegion> bands = findTextRegions(grey, 64);
    // The fourteen lines take about 266 rows. With no band above 64 + 19 = 83 rows, three bands
    // would cover 249 at most.
    ASSERT_GE(bands.size(), 4u);
    for (int i = 0; i < kLines; ++i) {
        SCOPED_TRACE(i);
        const QRect ink = inkIn(grey, QRect(0, kTop + kPitch * i, page.width(), kPitch));
        ASSERT_FALSE(ink.isEmpty());
        // Both counts are needed: one band must hold the whole line, and no second band may touch
        // it, or part of the line would be read twice.
        const auto holding = std::count_if(bands.begin(), bands.end(),
                                           [&](const TextRegion& band) { return band.rect.contains(ink); });
        const auto touching = std::count_if(
            bands.begin(), bands.end(), [&](const TextRegion& band) { return band.rect.intersects(ink); });
        EXPECT_EQ(holding, 1);
        EXPECT_EQ(touching, 1);
    }
    // A band may run past 64 rows by up to one line's pitch, to end between two lines.
    for (const TextRegion& band : bands)
        EXPECT_LE(band.rect.height(), 64 + kPitch);
}

} // namespace
} // namespace orbel::platform::linuxbackend
