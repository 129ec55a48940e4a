/*
 * Checks how a template icon is coloured for the tray it sits on: black or white is picked against
 * a background colour, that background is taken from the border of a picture of the tray, and a
 * mask icon is recoloured with its shape kept. The tests call one of these steps apiece, on
 * colours and images made in memory.
 */
#include "Platform/Linux/TemplateIcon.h"

#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

namespace orbel {
namespace {

namespace templateicon = platform::linuxbackend::templateicon;

TEST(TemplateIconTest, TheMarkTakesWhicheverOfBlackAndWhiteStandsOutOnTheTray) {
    struct Case {
        const char* background;
        QColor mark;
    };
    const Case cases[] = {
        {"#1a1a1a", Qt::white}, {"#000000", Qt::white}, {"#3a3a8c", Qt::white},
        {"#eeeeee", Qt::black}, {"#d6d3ce", Qt::black}, {"#ffcc00", Qt::black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background);
        EXPECT_EQ(templateicon::markColourOn(QColor(c.background)), c.mark);
    }
}

TEST(TemplateIconTest, TheBackgroundIsReadAroundTheIconNotUnderIt) {
    // A light tray with a black mark filling all but the outermost ring.
    QImage tray(22, 22, QImage::Format_RGB32);
    tray.fill(QColor("#eeeeee"));
    QPainter painter(&tray);
    // The fill covers rows and columns 1 to 20 of 0 to 21, which leaves a light ring one pixel
    // wide.
    painter.fillRect(QRect(1, 1, 20, 20), Qt::black);
    painter.end();
    EXPECT_EQ(templateicon::borderColour(tray), QColor("#eeeeee"));
}

TEST(TemplateIconTest, ATintedTemplateKeepsItsShapeInTheNewColour) {
    QPixmap mask(18, 18);
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    painter.fillRect(QRect(4, 4, 10, 10), Qt::black);
    painter.end();
    QIcon icon(mask);
    icon.setIsMask(true);

    const QImage tinted = templateicon::tinted(icon, Qt::white).pixmap(18, 18).toImage();
    EXPECT_EQ(tinted.pixelColor(8, 8), QColor(Qt::white));
    EXPECT_EQ(tinted.pixelColor(1, 1).alpha(), 0);
}

} // namespace
} // namespace orbel
