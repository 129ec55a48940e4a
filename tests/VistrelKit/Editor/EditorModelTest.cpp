/*
 * Drives an EditorModel over a fresh capture and checks what each call leaves in the item's
 * document, the settings, the undo and redo lists and the export figures. Edits go through the
 * model, while the results are mostly read back from the item, which the fixture shares with the
 * model. Exports and new text searches wait on the simulated scheduler, so a check placed before
 * an advance or drain sees the pending state and one placed after it sees the result. Each open()
 * replaces both item and model, so a model reference from an earlier call must not be used
 * afterwards.
 */
#include "EditorModelFixture.h"

#include "VistrelKit/Editor/EditorTool.h"

#include <QSignalSpy>

namespace orbel::vistrel::test {
namespace {

using platform::sim::SimRecognition;

TEST(EditorToolTest, EveryToolsRow) {
    // One expected line per tool. The rows must stand in the order in which allCases returns the
    // tools, because the loop pairs the two by index.
    struct Row {
        EditorTool tool;
        const char* raw;
        const char* title;
        const char* symbol;
        char key;
        // Empty for the tools that draw no mark, here select and crop.
        std::optional<AnnotationKind> kind;
        bool fill;
    };
    using K = AnnotationKind;
    const Row rows[] = {
        {EditorTool::select, "select", "Mover e selecionar", "cursorarrow", 'v', std::nullopt, false},
        {EditorTool::arrow, "arrow", "Seta", "arrow.up.right", 'a', K::arrow, false},
        {EditorTool::line, "line", "Linha", "line.diagonal", 'l', K::line, false},
        {EditorTool::rectangle, "rectangle", "Retângulo", "rectangle", 'r', K::rectangle, true},
        {EditorTool::ellipse, "ellipse", "Elipse", "circle", 'o', K::ellipse, true},
        {EditorTool::text, "text", "Texto", "textformat", 't', K::text, true},
        {EditorTool::highlight, "highlight", "Marca-texto", "highlighter", 'h', K::highlight, false},
        {EditorTool::redact, "redact", "Ocultar (pixelar, desfocar ou tarja)", "eye.slash", 'b', K::redact,
         false},
        {EditorTool::counter, "counter", "Numeração de passos", "1.circle", 'n', K::counter, false},
        {EditorTool::crop, "crop", "Recortar", "crop", 'c', std::nullopt, false},
    };
    // An assertion rather than an expectation: with differing lengths the loop below would index
    // past the end of allCases or leave tools unchecked.
    ASSERT_EQ(allCases<EditorTool>().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(allCases<EditorTool>()[i], row.tool);
        EXPECT_EQ(rawValue(row.tool), row.raw);
        EXPECT_EQ(enumFromRaw<EditorTool>(row.raw), row.tool);
        EXPECT_EQ(title(row.tool), QString::fromUtf8(row.title));
        EXPECT_EQ(symbol(row.tool), row.symbol);
        EXPECT_EQ(key(row.tool), QChar::fromLatin1(row.key));
        // Checks the key in the reverse direction too, so two tools sharing a key would fail here
        // for at least one of them.
        EXPECT_EQ(toolForKey(QChar::fromLatin1(row.key)), row.tool);
        EXPECT_EQ(annotationKind(row.tool), row.kind);
        EXPECT_EQ(supportsFill(row.tool), row.fill);
    }
    EXPECT_EQ(toolForKey('x'), std::nullopt);
    // Keys and raw names match by exact case: 'a' finds the arrow tool but 'A' finds nothing, and
    // "arrow" parses but "Arrow" does not.
    EXPECT_EQ(toolForKey('A'), std::nullopt);
    EXPECT_EQ(enumFromRaw<EditorTool>("Arrow"), std::nullopt);
}

TEST_F(EditorModelTest, StartsFromTheSettingsAndWorksOutTheExportFiguresOnTheNextTurn) {
    settings().set(setting::editorColor, RGBA::blue);
    settings().set(setting::editorSize, StrokeSize::large);
    // Opened after the settings are written, since the starting colour and size are taken from
    // them. At pixel scale 2 the 400 × 300 pixels are 200 × 150 points, which is the size the
    // export figures report below.
    EditorModel& m = open(400, 300, 2);
    EXPECT_EQ(m.tool(), EditorTool::arrow);
    EXPECT_EQ(m.color(), RGBA::blue);
    EXPECT_EQ(m.size(), StrokeSize::large);
    EXPECT_EQ(m.highlightColor(), RGBA::yellow);
    EXPECT_FALSE(m.filled());
    EXPECT_EQ(m.redactStyle(), RedactStyle::pixelate);
    EXPECT_FALSE(m.canUndo());
    EXPECT_FALSE(m.canRedo());
    EXPECT_FALSE(m.exportInfo());
    // Moving on by zero time runs what is already due. The first export is scheduled without delay
    // but not run inside the constructor, so the figures are still empty just above.
    sim.scheduler->advance(platform::Duration(0));
    ASSERT_TRUE(m.exportInfo());
    EXPECT_EQ(m.exportInfo()->pixelWidth, 200);
    EXPECT_EQ(m.exportInfo()->pixelHeight, 150);
    EXPECT_GT(m.exportInfo()->byteCount, 0);
}

TEST_F(EditorModelTest, HistoryKeepsTwoHundredSteps) {
    EditorModel& m = open();
    // Counts from 1 and puts i in the start point, so the arrow that survives can be told by its
    // position. One step more than the limit pushes out exactly one entry.
    for (int i = 1; i <= 201; ++i)
        add(AnnotationKind::arrow, QPointF(i, i), QPointF(i + 10, i));
    EXPECT_EQ(m.undoCount(), 200);
    int undos = 0;
    while (m.canUndo()) {
        m.undo();
        ++undos;
    }
    EXPECT_EQ(undos, 200);
    // The oldest step went: the first arrow stays.
    ASSERT_EQ(document().annotations.size(), 1);
    EXPECT_EQ(document().annotations[0].start, QPointF(1, 1));
    EXPECT_EQ(m.redoCount(), 200);
    m.undo();
    EXPECT_EQ(document().annotations.size(), 1) << "an empty list does nothing";
}

TEST_F(EditorModelTest, UndoAndRedoReturnToTheSameDocumentAndANewStepEmptiesRedo) {
    EditorModel& m = open();
    add(AnnotationKind::arrow, QPointF(0, 0), QPointF(10, 10));
    add(AnnotationKind::line, QPointF(5, 5), QPointF(50, 5));
    // A copy, because document() returns a reference to the live document and comparing that with
    // itself later would prove nothing.
    const EditDocument both = document();
    const qint64 layout = m.layoutRevision();
    const qint64 history = m.historyRevision();

    m.undo();
    EXPECT_EQ(document().annotations.size(), 1);
    EXPECT_EQ(m.undoCount(), 1);
    EXPECT_EQ(m.redoCount(), 1);
    m.redo();
    EXPECT_EQ(document(), both);
    EXPECT_EQ(m.undoCount(), 2);
    EXPECT_EQ(m.redoCount(), 0);
    // Undo and redo each raise both revisions by one. The numbers do not return to an earlier
    // value with the document, so an equal revision cannot be mistaken for different content.
    EXPECT_EQ(m.layoutRevision(), layout + 2);
    EXPECT_EQ(m.historyRevision(), history + 2);

    m.undo();
    // The undone line is still waiting in the redo list at this point. The new step clears it, so
    // the redo() below finds nothing and the rectangle stays last.
    add(AnnotationKind::rectangle, QPointF(1, 1), QPointF(20, 20));
    EXPECT_FALSE(m.canRedo());
    m.redo();
    EXPECT_EQ(document().annotations.last().kind, AnnotationKind::rectangle);
}

// A gesture is bracketed by beginChange() and endChange(). The step is decided at the end by
// comparing the document with its state at the start, not by how many updates ran in between.
TEST_F(EditorModelTest, AGestureIsOneStepAndAnUnchangedOneNone) {
    EditorModel& m = open();
    const QUuid id = add(AnnotationKind::arrow, QPointF(0, 0), QPointF(10, 10));
    const EditDocument before = document();

    m.endChange(); // without beginChange: nothing
    EXPECT_EQ(m.undoCount(), 1);

    m.beginChange();
    m.updateAnnotation(id, [](Annotation& a) { a.end = QPointF(20, 20); });
    m.beginChange(); // a second call keeps the first copy
    m.updateAnnotation(id, [](Annotation& a) { a.end = QPointF(30, 30); });
    EXPECT_EQ(m.undoCount(), 1) << "live changes push nothing";
    m.endChange();
    EXPECT_EQ(m.undoCount(), 2);
    // Shows which copy was kept: had the second beginChange() taken a new one, this undo would
    // stop at the end point (20, 20) instead of (10, 10).
    m.undo();
    EXPECT_EQ(document(), before);

    // The undo above left one step in the redo list. This gesture moves the end point to (40, 40)
    // and back to its original (10, 10), so it has to leave both lists as they are.
    m.beginChange();
    m.updateAnnotation(id, [](Annotation& a) { a.end = QPointF(40, 40); });
    m.updateAnnotation(id, [](Annotation& a) { a.end = QPointF(10, 10); });
    m.endChange();
    EXPECT_EQ(m.undoCount(), 1);
    EXPECT_EQ(m.redoCount(), 1) << "a gesture that changed nothing leaves redo alone";
}

// One situation for setColor() and the places the new colour must reach. A selected mark decides
// over the active tool, so the rows with a selection use a tool that would give a different answer
// by itself.
struct ColorCase {
    const char* name;
    std::optional<AnnotationKind> selectedKind;
    EditorTool tool;
    bool changesColor;
    bool changesHighlightColor;
    // Concerns editorColor, which is written in just those rows where the model's own colour
    // changes. A new highlight colour stays out of it.
    bool writesSetting;
};

TEST_F(EditorModelTest, SetColorGoesWhereTheSelectionOrToolSays) {
    const ColorCase cases[] = {
        {"nothing selected, arrow tool", std::nullopt, EditorTool::arrow, true, false, true},
        {"nothing selected, highlight tool", std::nullopt, EditorTool::highlight, false, true, false},
        {"a highlight selected", AnnotationKind::highlight, EditorTool::select, false, true, false},
        {"a redaction selected", AnnotationKind::redact, EditorTool::highlight, false, false, false},
        {"a rectangle selected", AnnotationKind::rectangle, EditorTool::highlight, true, false, true},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings outlive each case's model. Without this reset, the green written by the
        // first case would still be there in the next one and would look like a fresh write.
        settings().set(setting::editorColor, RGBA::red);
        EditorModel& m = open();
        std::optional<QUuid> id;
        if (c.selectedKind) {
            // Black differs from the green set below, so recolouring the mark is a real change and
            // has to push a step.
            id = add(*c.selectedKind, QPointF(10, 10), QPointF(60, 40), RGBA::black);
            m.setSelectedID(id);
        }
        m.setTool(c.tool);
        // Taken after the setup, because add() pushes a step of its own.
        const int steps = m.undoCount();
        m.setColor(RGBA::green);
        // Compares "is it green now" with the expected flag. This works because the model starts
        // with red and with a yellow highlight colour, so green can only come from setColor().
        EXPECT_EQ(m.color() == RGBA::green, c.changesColor);
        EXPECT_EQ(m.highlightColor() == RGBA::green, c.changesHighlightColor);
        EXPECT_EQ(settings().get(setting::editorColor) == RGBA::green, c.writesSetting);
        if (id) {
            EXPECT_EQ(m.undoCount(), steps + 1);
            EXPECT_EQ(m.selected()->color, RGBA::green) << "the selected mark changes whatever its kind";
        } else {
            EXPECT_EQ(m.undoCount(), steps);
        }
        // Ends this case's model before the next round writes the settings. The reference m is
        // dangling from here on.
        model.reset();
    }
}

TEST_F(EditorModelTest, StyleSettersRestyleTheSelectionAsOneStepOnlyWhereTheKindTakesIt) {
    EditorModel& m = open();
    const QUuid arrow = add(AnnotationKind::arrow, QPointF(0, 0), QPointF(50, 50));
    const QUuid box = add(AnnotationKind::rectangle, QPointF(10, 10), QPointF(60, 40));
    const QUuid redaction = add(AnnotationKind::redact, QPointF(70, 70), QPointF(90, 90));

    // Nothing selected: the size is stored and written, no step.
    const int base = m.undoCount();
    m.setSize(StrokeSize::small);
    EXPECT_EQ(m.size(), StrokeSize::small);
    EXPECT_EQ(settings().get(setting::editorSize), StrokeSize::small);
    EXPECT_EQ(m.undoCount(), base);

    // An arrow takes no fill: the model's flag changes, the document does not.
    m.setSelectedID(arrow);
    m.setFilled(true);
    EXPECT_TRUE(m.filled());
    EXPECT_EQ(m.undoCount(), base);
    // The redaction style follows the same rule as the fill: the model remembers blur for later,
    // while the selected arrow and the history stay untouched.
    m.setRedactStyle(RedactStyle::blur);
    EXPECT_EQ(m.redactStyle(), RedactStyle::blur);
    EXPECT_EQ(m.undoCount(), base);

    m.setSelectedID(box);
    m.setFilled(true);
    EXPECT_TRUE(m.selected()->filled);
    EXPECT_EQ(m.undoCount(), base + 1);
    m.setSize(StrokeSize::large);
    EXPECT_EQ(m.selected()->size, StrokeSize::large);
    EXPECT_EQ(m.undoCount(), base + 2);

    m.setSelectedID(redaction);
    m.setRedactStyle(RedactStyle::solid);
    EXPECT_EQ(m.selected()->redactStyle, RedactStyle::solid);
    EXPECT_EQ(m.undoCount(), base + 3);

    // The value the mark already has: no step, no export scheduled.
    sim.scheduler->advance(platform::Duration(1));
    // Counted only after a full second, which lets the quarter-second export delay of the earlier
    // steps run out. With an export still pending, a new one would replace it and the count would
    // stay equal even if the setter had scheduled something.
    const std::size_t timers = sim.scheduler->pendingTimerCount();
    const qint64 layout = m.layoutRevision();
    m.setRedactStyle(RedactStyle::solid);
    EXPECT_EQ(m.undoCount(), base + 3);
    EXPECT_EQ(m.layoutRevision(), layout);
    EXPECT_EQ(sim.scheduler->pendingTimerCount(), timers);
}

TEST_F(EditorModelTest, SelectingAdoptsTheMarksStyles) {
    EditorModel& m = open();
    Annotation redaction;
    redaction.kind = AnnotationKind::redact;
    redaction.color = RGBA::purple;
    redaction.size = StrokeSize::large;
    redaction.redactStyle = RedactStyle::blur;
    Annotation highlight;
    highlight.kind = AnnotationKind::highlight;
    highlight.color = RGBA::green;
    highlight.size = StrokeSize::small;
    Annotation box;
    box.kind = AnnotationKind::ellipse;
    box.color = RGBA::orange;
    box.filled = true;
    box.redactStyle = RedactStyle::solid;
    // All three marks go in with one perform(), which makes one step; the undo count of 1 at the
    // end of the test rests on this. The copies keep their ids, so the local variables can be used
    // for selecting.
    m.perform([&](EditDocument& d) { d.annotations = {redaction, highlight, box}; });

    m.select(redaction.id);
    EXPECT_EQ(m.selectedID(), redaction.id);
    EXPECT_EQ(m.size(), StrokeSize::large);
    EXPECT_EQ(m.redactStyle(), RedactStyle::blur);
    EXPECT_EQ(m.color(), RGBA::red) << "a redaction's colour is not adopted";
    // activeColor() gives the selected mark's own colour, so for a redaction it can differ from
    // color(): purple here against red.
    EXPECT_EQ(m.activeColor(), RGBA::purple);

    m.select(highlight.id);
    EXPECT_EQ(m.highlightColor(), RGBA::green);
    EXPECT_EQ(m.color(), RGBA::red);
    EXPECT_EQ(m.size(), StrokeSize::small);

    m.select(box.id);
    EXPECT_EQ(m.color(), RGBA::orange);
    EXPECT_TRUE(m.filled());
    // The ellipse carries solid in its style field, yet the model still holds the blur taken from
    // the redaction selected before it.
    EXPECT_EQ(m.redactStyle(), RedactStyle::blur) << "only a redaction gives its style on selection";

    // The redaction tool takes the selected mark's style field, whatever its kind.
    int toolChanges = 0;
    m.onToolChange = [&](EditorTool) { ++toolChanges; };
    // The ellipse is still selected, so switching to this tool replaces blur with the ellipse's
    // solid.
    m.setTool(EditorTool::redact);
    EXPECT_EQ(m.redactStyle(), RedactStyle::solid);
    EXPECT_EQ(toolChanges, 1);
    m.setTool(EditorTool::redact);
    EXPECT_EQ(toolChanges, 1) << "the same tool again is no change";

    // An id without a mark is accepted and kept, and the model's styles stay as they were. A set
    // selectedID() is therefore no proof that selected() holds a mark.
    const QUuid unknown = QUuid::createUuid();
    m.select(unknown);
    EXPECT_EQ(m.selectedID(), unknown);
    EXPECT_FALSE(m.selected());
    EXPECT_EQ(m.color(), RGBA::orange);
    EXPECT_EQ(m.undoCount(), 1) << "selecting changes no document";
}

TEST_F(EditorModelTest, UndoDropsASelectionWhoseMarkIsGone) {
    EditorModel& m = open();
    const QUuid id = add(AnnotationKind::rectangle, QPointF(10, 10), QPointF(60, 40));
    m.select(id);
    m.undo();
    EXPECT_FALSE(m.selectedID());

    m.redo();
    // Redo brings the mark back under the same id, so the old id can be selected again.
    m.select(id);
    EXPECT_TRUE(m.deleteSelected());
    EXPECT_FALSE(m.selectedID());
    EXPECT_TRUE(document().annotations.isEmpty());
    m.undo();
    m.select(id);
    // Redo removes the mark here by repeating the deletion, so the selection has to be dropped in
    // this direction as well as on undo.
    m.redo();
    EXPECT_FALSE(m.selectedID());
    EXPECT_FALSE(m.deleteSelected()) << "nothing selected, nothing deleted";
}

// One pending crop and its outcome. Rectangles are in points, and pixelScale says how many pixels
// make up a point. An empty expected value means that the document ends without a crop, and steps
// is both the result of applyCrop() and whether the history grows.
struct CropCase {
    const char* name;
    double pixelScale;
    std::optional<QRectF> existing;
    QRectF pending;
    std::optional<QRectF> expected;
    bool steps;
};

// Edges move outwards to whole pixels, not points. In the first case, at 2 pixels per point, x
// runs from 20.6 to 120.8 pixels, which becomes 20 to 121, or 10 to 60.5 points: a width of 50.5.
// In the second, at 3 per point, x becomes 1 to 12 pixels, about 3.67 points wide. That is under 4
// and enough to refuse the crop, although the height comes to about 4.33.
TEST_F(EditorModelTest, ApplyCropRoundsOutToPixelsAndIgnoresSlivers) {
    // Images are 400 × 300 pixels.
    const CropCase cases[] = {
        {"rounded out to whole pixels", 2, std::nullopt, QRectF(10.3, 20.2, 50.1, 30.4),
         QRectF(10, 20, 50.5, 31), true},
        {"under 4 points after rounding", 3, std::nullopt, QRectF(0.5, 0.5, 3.2, 3.9), std::nullopt, false},
        {"clipped to the image first", 1, std::nullopt, QRectF(-50, 250, 200, 100), QRectF(0, 250, 150, 50),
         true},
        {"the whole image removes a crop", 1, QRectF(10, 10, 100, 100), QRectF(0.2, 0, 399.7, 300),
         std::nullopt, true},
        {"the whole image without a crop", 1, std::nullopt, QRectF(0, 0, 400, 300), std::nullopt, false},
        {"off the image", 1, std::nullopt, QRectF(500, 500, 40, 40), std::nullopt, false},
    };
    for (const CropCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorModel& m = open(400, 300, c.pixelScale);
        if (c.existing)
            m.perform([&](EditDocument& d) { d.crop = c.existing; });
        // Read after the existing crop has been put in, since that perform() is a step of its own.
        const int steps = m.undoCount();
        m.setPendingCrop(c.pending);
        EXPECT_EQ(m.applyCrop(), c.steps);
        // The pending crop is cleared in every case, also when it was refused and the document did
        // not change.
        EXPECT_FALSE(m.pendingCrop());
        EXPECT_EQ(m.undoCount(), steps + (c.steps ? 1 : 0));
        // Presence is compared first, and the rectangles only when both exist, so a wrong outcome
        // is reported without reading an empty optional.
        EXPECT_EQ(document().crop.has_value(), c.expected.has_value());
        if (c.expected && document().crop) {
            EXPECT_EQ(*document().crop, *c.expected);
        }
    }
}

TEST_F(EditorModelTest, ResetCropDropsThePendingCropAndTheDocumentsCrop) {
    EditorModel& m = open();
    m.perform([](EditDocument& d) { d.crop = QRectF(10, 10, 50, 50); });
    m.setPendingCrop(QRectF(0, 0, 20, 20));
    // The result tells whether the document changed. The second call below finds no crop left and
    // returns false.
    EXPECT_TRUE(m.resetCrop());
    EXPECT_FALSE(m.pendingCrop());
    EXPECT_FALSE(document().crop);
    EXPECT_FALSE(m.resetCrop()) << "no crop: no step";
}

TEST_F(EditorModelTest, FrameChangesCopyTheLooksButNotTheSwitchIntoTheDefaultFrame) {
    EditorModel& m = open();
    FrameStyle stored;
    stored.enabled = false;
    stored.padding = 56;
    settings().set(setting::defaultFrame, stored);

    // The frame is off: the default stays.
    EXPECT_TRUE(m.setFrame([](FrameStyle& f) { f.shadow = false; }));
    // The shadow change reaches the document and makes a step, but with the frame switched off it
    // does not touch the stored default.
    EXPECT_EQ(settings().get(setting::defaultFrame), stored);

    EXPECT_TRUE(m.setFrame([](FrameStyle& f) {
        f.enabled = true;
        f.backgroundIndex = 3;
    }));
    // Built from the document's whole frame, so it also includes the shadow switched off earlier:
    // once the frame is on, the full look is copied and not just the fields of the last change.
    // Only the switch is set back, because the default must stay off.
    FrameStyle expected = document().frame;
    expected.enabled = false;
    EXPECT_EQ(settings().get(setting::defaultFrame), expected);
    EXPECT_EQ(settings().get(setting::defaultFrame).backgroundIndex, 3);
    EXPECT_EQ(m.undoCount(), 2);
}

TEST_F(EditorModelTest, TheDocumentKeepsOnlyAnOutputScaleOtherThanTheSettings) {
    EditorModel& m = open();
    settings().set(setting::outputScale, OutputScale::points);
    EXPECT_FALSE(m.setOutputScale(OutputScale::points));
    EXPECT_FALSE(document().outputScale);
    EXPECT_TRUE(m.setOutputScale(OutputScale::retina));
    EXPECT_EQ(document().outputScale, OutputScale::retina);
    // Returning to the settings' value clears the document's own scale instead of storing it
    // again. This still counts as a change, hence true.
    EXPECT_TRUE(m.setOutputScale(OutputScale::points));
    EXPECT_FALSE(document().outputScale);
}

TEST_F(EditorModelTest, ABurstOfChangesMakesOneExportAQuarterSecondAfterTheLast) {
    EditorModel& m = open(400, 300);
    sim.scheduler->advance(platform::Duration(0));
    ASSERT_TRUE(m.exportInfo());
    // Attached after the first export has run, so the count covers only the exports caused by the
    // crops below.
    QSignalSpy exports(&m, &EditorModel::exportInfoChanged);

    m.setPendingCrop(QRectF(0, 0, 200, 100));
    m.applyCrop();
    sim.scheduler->advance(platform::Duration(0.1));
    // The first crop's export is due at 0.25 s. This change comes at 0.1 s and moves it to 0.35 s,
    // so nothing has run at 0.3 s and exactly one export has run at 0.35 s.
    m.setPendingCrop(QRectF(0, 0, 100, 50));
    m.applyCrop();
    // The first change's export would have run by now had the second not replaced it.
    sim.scheduler->advance(platform::Duration(0.2));
    EXPECT_EQ(exports.count(), 0);
    // Until the new export has run, the figures keep describing the previous one.
    EXPECT_EQ(m.exportInfo()->pixelWidth, 400);
    sim.scheduler->advance(platform::Duration(0.05));
    EXPECT_EQ(exports.count(), 1);
    EXPECT_EQ(m.exportInfo()->pixelWidth, 100);
    EXPECT_EQ(m.exportInfo()->pixelHeight, 50);

    // A live change inside a gesture exports nothing until the gesture ends.
    const QUuid id = add(AnnotationKind::arrow, QPointF(0, 0), QPointF(10, 10));
    // Lets the export caused by add() run, so that the timer counts below start from zero.
    sim.scheduler->advance(platform::Duration(1));
    EXPECT_EQ(sim.scheduler->pendingTimerCount(), 0u);
    m.beginChange();
    m.updateAnnotation(id, [](Annotation& a) { a.end = QPointF(30, 30); });
    EXPECT_EQ(sim.scheduler->pendingTimerCount(), 0u);
    m.endChange();
    EXPECT_EQ(sim.scheduler->pendingTimerCount(), 1u);
}

TEST_F(EditorModelTest, APendingExportGoesWithTheModel) {
    // Measured before open(), as the constructor already schedules the first export. Destroying
    // the model must cancel that timer, or it would still be waiting when its model no longer
    // exists.
    const std::size_t before = sim.scheduler->pendingTimerCount();
    open();
    EXPECT_EQ(sim.scheduler->pendingTimerCount(), before + 1);
    model.reset();
    EXPECT_EQ(sim.scheduler->pendingTimerCount(), before);
}

// Sensitive data.

class EditorSensitiveTest : public EditorModelTest {
protected:
    // A capture whose recognised text holds a CPF and an e-mail address.
    EditorModel& openWithData() {
        EditorModel& m = open(400, 100);
        // Scripted after open(), because the scripted text belongs to the image of the item that
        // open() has just created.
        sim.recognition->scriptText(item->image(),
                                    {SimRecognition::line("CPF 123.456.789-09", QRectF(0.1, 0.6, 0.5, 0.2)),
                                     SimRecognition::line("ana@exemplo.com", QRectF(0.1, 0.2, 0.5, 0.2))});
        return m;
    }
};

TEST_F(EditorSensitiveTest, HidingCoversEveryFindingAsOneStepAndSaysSo) {
    EditorModel& m = openWithData();
    m.hideSensitiveData();
    EXPECT_TRUE(m.isAnalyzing());
    // Stops the test here if no request was made, since back() on an empty container is undefined.
    ASSERT_FALSE(sim.recognition->textUses.empty());
    EXPECT_EQ(sim.recognition->textUses.back(), platform::RecognitionUse::explicitRequest)
        << "the user is waiting: every engine may help";
    sim.scheduler->drain();
    EXPECT_FALSE(m.isAnalyzing());
    ASSERT_TRUE(item->sensitiveFindings());
    EXPECT_EQ(item->sensitiveFindings()->size(), 2);
    ASSERT_EQ(document().annotations.size(), 2);
    EXPECT_EQ(document().annotations[0].redactStyle, RedactStyle::solid) << "the CPF";
    EXPECT_EQ(document().annotations[1].redactStyle, RedactStyle::pixelate) << "the e-mail";
    EXPECT_EQ(m.undoCount(), 1);
    // The banner does not list the kinds in document order: the e-mail is named first although the
    // CPF's mark comes first.
    EXPECT_EQ(
        m.banner(),
        QStringLiteral("2 área(s) ocultada(s): 1 e-mail, 1 CPF. Confira se faltou algo antes de enviar."));
    m.undo();
    EXPECT_TRUE(document().annotations.isEmpty()) << "one undo takes every suggestion back";

    // Again with the findings known: no new recognition.
    m.redo();
    // The findings now lie on the item and redo has restored both marks. The next call therefore
    // answers at once, without a drain, and adds neither a request nor a step.
    const int requests = sim.recognition->textRequests;
    m.hideSensitiveData();
    EXPECT_FALSE(m.isAnalyzing());
    EXPECT_EQ(sim.recognition->textRequests, requests);
    EXPECT_EQ(m.banner(), QStringLiteral("Os dados encontrados já estão ocultos."));
    EXPECT_EQ(m.undoCount(), 1);
}

TEST_F(EditorSensitiveTest, NothingFoundSaysTheDetectionIsNotPerfect) {
    EditorModel& m = open();
    // No text was scripted for this image, so the search ends without findings: there is a message
    // but no step.
    m.hideSensitiveData();
    sim.scheduler->drain();
    EXPECT_EQ(
        m.banner(),
        QStringLiteral("Nenhum dado sensível encontrado. A detecção não é perfeita: confira a imagem."));
    EXPECT_EQ(m.undoCount(), 0);
}

TEST_F(EditorSensitiveTest, AnalysingLastsUntilTheLastOfOverlappingSearchesEnds) {
    EditorModel& m = openWithData();
    std::vector<bool> analysingAtEachBanner;
    // Records whether the model still counts as analysing at the moment each search reports, which
    // shows the order of the two endings.
    QObject::connect(&m, &EditorModel::bannerChanged,
                     [&] { analysingAtEachBanner.push_back(m.isAnalyzing()); });
    QSignalSpy analysing(&m, &EditorModel::isAnalyzingChanged);
    m.hideSensitiveData();
    // Starts before the first search has stored any findings, so it runs as a search of its own
    // instead of answering at once.
    m.hideSensitiveData();
    EXPECT_TRUE(m.isAnalyzing());
    sim.scheduler->drain();
    // The first banner appears while the second search is still open, the second one after the
    // last search has ended. A plain flag cleared by whichever search finished first would give
    // false both times.
    EXPECT_EQ(analysingAtEachBanner, (std::vector<bool>{true, false}));
    EXPECT_FALSE(m.isAnalyzing());
    EXPECT_EQ(analysing.count(), 2) << "on once, off once";
    EXPECT_EQ(document().annotations.size(), 2) << "the second search adds nothing the first covered";
}

TEST_F(EditorSensitiveTest, ASearchEndingAfterTheEditorClosedStillKeepsItsFindings) {
    openWithData();
    model->hideSensitiveData();
    // Closes the editor in mid-search. The fixture's shared pointer keeps the item alive, so the
    // late result can still be stored there and read below.
    model.reset();
    sim.scheduler->drain();
    ASSERT_TRUE(item->sensitiveFindings());
    EXPECT_EQ(item->sensitiveFindings()->size(), 2);
    EXPECT_TRUE(document().annotations.isEmpty()) << "no edit without an editor";
}

TEST_F(EditorSensitiveTest, CoveringFromOutsideIsOneUndoableStep) {
    EditorModel& m = open();
    // An unrelated step made first, so that the undo below can show it takes back the two covers
    // and leaves the arrow.
    const QUuid arrow = add(AnnotationKind::arrow, QPointF(0, 0), QPointF(10, 10));
    const QList<SensitiveFinding> findings = {
        {SensitiveFinding::Kind::card, QRectF(10, 10, 120, 14), QStringLiteral("4111 1111 1111 1111")},
        {SensitiveFinding::Kind::phone, QRectF(10, 40, 90, 14), QStringLiteral("(11) 91234-5678")},
    };
    // Returns the number of findings newly covered, not the length of the list: 2 on this call and
    // 0 when the same list is passed again, which also adds no step.
    EXPECT_EQ(m.coverSensitiveData(findings), 2);
    EXPECT_EQ(m.undoCount(), 2);
    EXPECT_EQ(document().annotations.size(), 3);
    EXPECT_EQ(m.coverSensitiveData(findings), 0) << "already covered";
    EXPECT_EQ(m.undoCount(), 2);
    m.undo();
    ASSERT_EQ(document().annotations.size(), 1);
    EXPECT_EQ(document().annotations[0].id, arrow);
    m.redo();
    // Redo has to bring back marks that really cover the findings, so coverage is worked out from
    // the document again and not just from the count of annotations.
    EXPECT_EQ(SensitiveFinding::uncoveredCount(findings, document().annotations), 0);
}

} // namespace
} // namespace orbel::vistrel::test
