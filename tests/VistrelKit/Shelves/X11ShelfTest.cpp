/*
 * Carries a real file drag from another process into the shelf: a helper program offers the file,
 * xdotool moves and presses the X pointer, and the shelf has to notice the drag, slide its panel
 * in, take the drop and save it. The steps depend on their order, and most are followed by a wait,
 * because the X server and the helper answer in their own time. Slides run on the simulated clock
 * instead, so advance moves them along.
 */
#include "VistrelKit/Shelves/ShelfController.h"
#include "VistrelKit/Shelves/ShelfPanel.h"
#include "X11ShelvesFixture.h"

#include <QFile>

namespace orbel::vistrel::test {
namespace {

using orbel::test::waitFor;

class X11ShelfTest : public X11ShelvesFixture {
protected:
    void TearDown() override {
        // A failed ASSERT leaves the test early with the helper still running, so it is killed and
        // waited for before the base fixture is torn down.
        if (source.state() != QProcess::NotRunning) {
            source.kill();
            source.waitForFinished();
        }
        X11ShelvesFixture::TearDown();
    }

    bool pointer(const QPoint& point) {
        return xdotool({"mousemove", QString::number(point.x()), QString::number(point.y())});
    }

    QProcess source;
};

TEST_F(X11ShelfTest, AFileDraggedFromAnotherProgramIsCaughtByTheShelfAndKeptAcrossARestart) {
    const QString path = home() + "/relatório anual.pdf";
    {
        // The inner scope closes the file, so its bytes are written out before the other program
        // gets the path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF");
    }
    auto shelf = std::make_unique<ShelfController>(*settings);
    shelf->start();

    source.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    source.start(FILE_DRAG_SOURCE, {path});
    ASSERT_TRUE(waitFor([] {
        QProcess search;
        search.setStandardOutputFile(QProcess::nullDevice());
        search.start("xdotool", {"search", "--onlyvisible", "--name", "origem-do-arrasto"});
        return search.waitForFinished() && search.exitCode() == 0;
    })) << "the other program's window never showed";

    // Press in the other program's window and move: its drag of the file begins.
    const QPoint inside(200, 200);
    ASSERT_TRUE(pointer(inside));
    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    // Read after the press and before the move, so the wait below needs a change that comes later
    // than the press.
    const int before = dragAndDrop->dragChangeCount();
    ASSERT_TRUE(pointer(inside + QPoint(30, 30)));
    ASSERT_TRUE(waitFor([&] { return dragAndDrop->dragChangeCount() != before; })) << "the drag was not seen";
    EXPECT_TRUE(dragAndDrop->dragOffersFiles());

    // The next movement slides the shelf out. A movement, not a warp: xdotool's absolute moves
    // warp the pointer, which no input device reports.
    ASSERT_TRUE(xdotool({"mousemove_relative", "5", "5"}));
    ASSERT_TRUE(waitFor([&] { return shelf->isDragging(); }));
    advance(0.2);
    ASSERT_NE(shelf->panel(), nullptr);
    const QRect tray = screens->toQt(ownWindows->frame(shelf->panel()));
    const QRect screen = screens->toQt(screens->screens().front().visibleFrame);
    // QRect::right() is the last column inside, on both sides: a screen ending at column 1919
    // wants a tray ending at 1911.
    EXPECT_EQ(tray.right(), screen.right() - 8) << "wholly in view, 8 points from the edge";
    ASSERT_TRUE(waitFor([&] { return shelf->panel()->isVisible(); }));

    // Over the tray, and let go.
    ASSERT_TRUE(pointer(tray.center()));
    ASSERT_TRUE(pointer(tray.center() + QPoint(4, 4)));
    ASSERT_TRUE(waitFor([&] { return shelf->isTargeted(); })) << "the drag never reached the tray";
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    ASSERT_TRUE(waitFor([&] { return shelf->files() == QStringList{path}; })) << "the drop was not kept";
    EXPECT_TRUE(QFile::exists(path));

    advance(0.5);
    EXPECT_FALSE(shelf->isDragging());

    // The next launch lists it again.
    shelf.reset();
    ShelfController relaunched(*settings);
    EXPECT_EQ(relaunched.files(), QStringList{path});
}

} // namespace
} // namespace orbel::vistrel::test
