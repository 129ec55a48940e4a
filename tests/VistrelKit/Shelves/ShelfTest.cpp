/*
 * Checks the shelf's tray: its geometry, drags onto it and out of it, and the list of files it
 * stores. The layout table calls a pure function, while the other tests run a started controller
 * on a simulated platform. Pointer moves go through the simulated input monitors, whereas drops,
 * enter and leave events are sent straight to the panel. Slides and delays follow the simulated
 * scheduler, so a test has to advance the clock before it reads a frame. Most results are compared
 * twice, in the controller's list and in the stored one.
 */
#include "VistrelKit/Settings/AppSettings.h"
#include "VistrelKit/Shelves/DragOutHandle.h"
#include "VistrelKit/Shelves/ShelfController.h"
#include "VistrelKit/Shelves/ShelfLayout.h"
#include "VistrelKit/Shelves/ShelfPanel.h"
#include "VistrelKit/Shelves/ShelfView.h"
#include "tests/support/SimTest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>

#include <chrono>

namespace orbel::vistrel::test {
namespace {

// The expected frames follow from this width of 1440. Fully out, the tray spans 1182 to 1432,
// which leaves 8 at the right edge; peeking, it starts at 1396, so 44 of its 250 are in view.
const QRectF kVisible(0, 0, 1440, 875);

TEST(ShelfLayoutTest, TheTrayGrowsByRowsAndShowsWhollyOnlyWhileNeeded) {
    struct Case {
        const char* name;
        int files;
        bool dragging;
        bool expanded;
        QRectF frame;
    };
    // Dragging and expanded are separate reasons to be fully out, and either one moves x from 1396
    // to 1182. The height has a floor of 110, the same for no file and for one, and a drag makes
    // eight files taller, 324 against 278.
    const Case cases[] = {
        {"one file at rest peeks, at its smallest", 1, false, false, {1396, 60, 250, 110}},
        {"eight files at rest", 8, false, false, {1396, 60, 250, 278}},
        {"eight files while dragging", 8, true, false, {1182, 60, 250, 324}},
        {"a drag onto an empty shelf", 0, true, false, {1182, 60, 250, 110}},
        {"three files under the pointer", 3, false, true, {1182, 60, 250, 150}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShelfLayout::frame(kVisible, c.files, c.dragging, c.expanded), c.frame) << c.name;
}

// Gives each test a started shelf and a folder for real files. They have to exist on disk, because
// the shelf drops paths that are gone after a drag out or at the next launch.
class ShelfTest : public orbel::test::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        settings = std::make_unique<AppSettings>(context());
        folder = home() + "/Documentos";
        QDir().mkpath(folder);
        shelf = std::make_unique<ShelfController>(*settings);
        shelf->start();
    }
    void TearDown() override {
        // The controller was built on a reference to the settings, so it goes first, and both go
        // before the simulation they run on.
        shelf.reset();
        settings.reset();
        SimTest::TearDown();
    }

    QString file(const QString& name) {
        const QString path = folder + "/" + name;
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write("x");
        return path;
    }
    void advance(double seconds) { sim.scheduler->advance(std::chrono::duration<double>(seconds)); }
    // Another program starts dragging and the pointer moves on.
    void foreignDrag(bool withFiles) {
        // The drag is begun before the pointer moves, so that the move finds it under way.
        // Draining then runs the work the move has queued.
        sim.dragAndDrop->beginForeignDrag(withFiles);
        sim.inputMonitors->dragLeftMouse();
        sim.scheduler->drain();
    }
    void releaseMouse() {
        sim.inputMonitors->releaseLeftMouse();
        sim.scheduler->drain();
    }
    // Sends the enter event before the drop, in the order Qt delivers them, and returns whether
    // the drop itself was accepted. Events are handled within sendEvent(), so the data can live on
    // the stack.
    bool drop(const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(shelf->panel(), &enter);
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(shelf->panel(), &dropped);
        return dropped.isAccepted();
    }
    // Reads the saved array directly, not through the controller, and gives an empty list when the
    // key is missing.
    QStringList stored() const {
        QStringList paths;
        for (const QVariant& entry :
             settings->defaults()->array(ShelfController::kFilesKey).value_or(QVariantList()))
            paths << entry.toString();
        return paths;
    }
    // False both when there is no panel, as after stop(), and when the panel exists but is hidden.
    bool panelShown() const {
        const auto* record = sim.ownWindows->record(shelf->panel());
        return shelf->panel() && record && record->visible;
    }
    QRectF panelFrame() const { return sim.ownWindows->frame(shelf->panel()); }
    void mouse(QWidget* widget, QEvent::Type type) {
        // The held buttons are those left after the event, so a release reports none.
        QMouseEvent event(type, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    // Press and move land on the same point, so a handle starts its drag at the first move, with
    // no minimum distance. The simulated drag runs inside that move, before the release is sent.
    void dragOut(DragOutHandle* handle) {
        mouse(handle, QEvent::MouseButtonPress);
        mouse(handle, QEvent::MouseMove);
        mouse(handle, QEvent::MouseButtonRelease);
    }

    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<ShelfController> shelf;
    QString folder;
};

TEST_F(ShelfTest, AFileDragElsewhereSlidesTheTrayOutAndADropKeepsTheFile) {
    EXPECT_FALSE(panelShown());
    foreignDrag(true);
    ASSERT_TRUE(panelShown());
    EXPECT_TRUE(shelf->panel()->view()->showsDropZone());
    // Lets the slide finish, as the frame is compared with its final place.
    advance(0.2);
    EXPECT_EQ(panelFrame(), QRectF(1182, 60, 250, 110));

    const QString report = file("relatório.pdf");
    // The drop comes before the button is reported as released, so the shelf must take the file
    // while the drag still counts as running.
    EXPECT_TRUE(drop({QUrl::fromLocalFile(report)}));
    releaseMouse();
    EXPECT_EQ(shelf->files(), QStringList{report});
    EXPECT_EQ(stored(), QStringList{report});

    // By 0.3 seconds after the release the drag counts as over. The next 0.2 seconds give the tray
    // time to slide back until it only peeks.
    advance(0.3);
    EXPECT_FALSE(shelf->isDragging());
    advance(0.2);
    EXPECT_EQ(panelFrame(), QRectF(1396, 60, 250, 110)) << "peeking with its file";
    EXPECT_EQ(shelf->panel()->view()->title(), QString::fromUtf8("Prateleira · 1"));
}

TEST_F(ShelfTest, ADragWithoutFilesOrOfTheSameDragLeavesTheTrayAlone) {
    foreignDrag(false);
    EXPECT_FALSE(shelf->isDragging());
    EXPECT_FALSE(panelShown());

    // A whole drag is run to its end first. The later pointer move comes without a new
    // beginForeignDrag(), so it must not bring the tray out again.
    foreignDrag(true);
    releaseMouse();
    advance(0.4);
    ASSERT_FALSE(shelf->isDragging());
    sim.inputMonitors->dragLeftMouse(); // the same drag, seen again
    sim.scheduler->drain();
    EXPECT_FALSE(shelf->isDragging());
}

TEST_F(ShelfTest, DropsAreKeptOnceAndOnlyWhenEveryItemIsAFile) {
    const QString a = file("a.txt");
    foreignDrag(true);
    EXPECT_TRUE(drop({QUrl::fromLocalFile(a)}));
    // Dropping a path already on the shelf is accepted, but adds no second entry.
    EXPECT_TRUE(drop({QUrl::fromLocalFile(a)}));
    // One web address refuses the whole drop: b.txt exists and is still not kept.
    EXPECT_FALSE(drop({QUrl::fromLocalFile(file("b.txt")), QUrl("https://exemplo.com.br/")}));
    EXPECT_FALSE(drop({}));
    EXPECT_EQ(shelf->files(), QStringList{a});
    EXPECT_EQ(stored(), QStringList{a});
}

TEST_F(ShelfTest, OnlyFilesThatStillExistComeBackAtTheNextLaunch) {
    const QString kept = file("fica.txt");
    const QString gone = file("some.txt");
    shelf->add({kept, gone});
    QFile::remove(gone);

    // The first controller is gone before the second is built, as at a real relaunch. The second
    // is not started, so reading the list back does not depend on start().
    shelf.reset();
    auto relaunched = std::make_unique<ShelfController>(*settings);
    EXPECT_EQ(relaunched->files(), QStringList{kept});
    EXPECT_EQ(stored(), (QStringList{kept, gone})) << "written back only by the next change";
}

TEST_F(ShelfTest, ADragOutRemovesOnlyTheFilesItMovedAway) {
    const QString moved = file("movido.txt");
    const QString stays = file("fica.txt");
    shelf->add({moved, stays});
    // Plays the receiving program, which moves the file away in the middle of the drag. Afterwards
    // the old path no longer exists, and that takes the file off the shelf.
    sim.dragAndDrop->whileDragging = [&] { QFile::rename(moved, home() + "/movido.txt"); };
    // The first handle carries all the files, as the recorded paths confirm.
    dragOut(shelf->panel()->view()->handles().front());
    ASSERT_EQ(sim.dragAndDrop->drags.size(), 1u);
    EXPECT_EQ(sim.dragAndDrop->drags.front().paths, (QStringList{moved, stays}));
    EXPECT_EQ(shelf->files(), QStringList{stays});
    EXPECT_EQ(stored(), QStringList{stays});
}

TEST_F(ShelfTest, ADragOutEndsByTheSettingAndACancelledOneKeepsEverything) {
    const QString a = file("a.txt");
    const QString b = file("b.txt");
    shelf->add({a, b});
    // A result of none stands for a cancelled drag.
    sim.dragAndDrop->nextResult = platform::DragOperation::none;
    dragOut(shelf->panel()->view()->handles().front());
    EXPECT_EQ(shelf->files(), (QStringList{a, b}));
    EXPECT_FALSE(shelf->isDraggingOut());

    settings->set(setting::varalRemoveAfterDrag, true);
    sim.dragAndDrop->nextResult = platform::DragOperation::copy;
    // No event loop runs between the steps, so deletions put off with deleteLater() are carried
    // out here, before the handles are read again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dragOut(shelf->panel()->view()->handles().back()); // b's row
    EXPECT_EQ(shelf->files(), QStringList{a});
    // The setting takes the file off the shelf only; on disk it stays.
    EXPECT_TRUE(QFile::exists(b));
}

TEST_F(ShelfTest, ADragBegunOnTheTrayNeitherTurnsItIntoADropZoneNorClosesIt) {
    shelf->add({file("a.txt")});
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(shelf->panel(), &enter);
    ASSERT_TRUE(shelf->isExpanded());
    sim.dragAndDrop->nextResult = platform::DragOperation::none;
    // This runs while the tray's own drag is in progress. To the input monitors it looks like a
    // drag with files from elsewhere, and the pointer also leaves the panel; neither may change
    // the tray's state.
    sim.dragAndDrop->whileDragging = [&] {
        foreignDrag(true);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(shelf->panel(), &leave);
        EXPECT_FALSE(shelf->isDragging());
        EXPECT_TRUE(shelf->isExpanded());
    };
    dragOut(shelf->panel()->view()->handles().back());
    // Proves that the drag took place, without which the checks in the callback would not have
    // run.
    EXPECT_EQ(sim.dragAndDrop->drags.size(), 1u);
}

TEST_F(ShelfTest, DoubleClicksOpenAFileOnlyWhenTheHandleCarriesOne) {
    const QString a = file("a.txt");
    shelf->add({a, file("b.txt")});
    const auto handles = shelf->panel()->view()->handles();
    mouse(handles.front(), QEvent::MouseButtonDblClick); // "Todos" with two files
    EXPECT_TRUE(sim.fileManager->opened.isEmpty());
    // The rows follow the handle for all files, so index 1 is the row of a.txt.
    mouse(handles[1], QEvent::MouseButtonDblClick);
    EXPECT_EQ(sim.fileManager->opened, QStringList{a});
}

TEST_F(ShelfTest, ClearingTheShelfLeavesTheFilesOnDisk) {
    const QString a = file("a.txt");
    shelf->add({a, file("b.txt")});
    shelf->panel()->view()->clickClear();
    EXPECT_TRUE(shelf->files().isEmpty());
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(QFile::exists(a));
    EXPECT_FALSE(panelShown()) << "nothing to show without a drag";
}

TEST_F(ShelfTest, StoppingDropsTheTrayAndStartingShowsItAgain) {
    shelf->add({file("a.txt")});
    shelf->stop();
    EXPECT_EQ(shelf->panel(), nullptr);
    // No mouse monitor may stay behind, which is why the drag below goes unnoticed.
    EXPECT_EQ(sim.inputMonitors->leftMouseMonitorCount(), 0u);
    foreignDrag(true);
    EXPECT_FALSE(shelf->isDragging());

    // The file outlived the stop, so the tray shows again without a drag.
    shelf->start();
    EXPECT_TRUE(panelShown());
    settings->set(setting::shelfEnabled, false);
    // The file is still on the shelf here, so it is the setting alone that hides the tray.
    shelf->refresh();
    EXPECT_FALSE(panelShown());
}

} // namespace
} // namespace orbel::vistrel::test
