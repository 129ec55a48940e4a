/*
 * Gives the canvas tests a capture, a model and a shown canvas, and drives them with synthetic
 * mouse and key events. A test calls open() first, since the gesture helpers and lookups use the
 * objects it makes. Gestures take image points, which at() turns into widget points with the
 * layout and zoom of that moment. The results are read back from the item's document, the same one
 * the model edits.
 */
#pragma once

#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/EditorModel.h"
#include "VistrelKit/EditorViews/AnnotationTextView.h"
#include "VistrelKit/EditorViews/EditorCanvas.h"
#include "VistrelKit/Settings/AppSettings.h"

#include "tests/support/SimTest.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <memory>

namespace orbel::vistrel::test {

// A canvas over a fresh capture, as the in-place host has it (no scroll area, 100 %, no frame),
// so that a widget point is the image point. Gestures go through real mouse and key events.
class CanvasTest : public orbel::test::SimTest {
protected:
    EditorCanvas& open(int width = 400, int height = 300, double pixelScale = 1) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(230, 234, 240));
        item = std::make_shared<CaptureItem>(image, pixelScale, std::nullopt);
        model = std::make_shared<EditorModel>(item, context().model<AppSettings>());
        canvas = std::make_unique<EditorCanvas>(model);
        canvas->show();
        // Runs the work that opening left on the simulated scheduler, so a test starts from a
        // settled canvas.
        sim.scheduler->drain();
        return *canvas;
    }

    void TearDown() override {
        // Reverse order of creation: the canvas was built on the model and the model on the item.
        // All three go before SimTest::TearDown because the model was also handed the context's
        // settings.
        canvas.reset();
        model.reset();
        item.reset();
        SimTest::TearDown();
    }

    // The widget point of an image point.
    QPoint at(QPointF image) const {
        // The offset is in image points, so it is added before the zoom. With offset (-20, -10) at
        // 100 %, image point (50, 40) is widget point (30, 30). Rounding to whole pixels shifts a
        // zoomed gesture by a fraction of a pixel.
        const QPointF widget = (image + canvas->layout().offset()) * canvas->magnification();
        return widget.toPoint();
    }

    void press(QPointF p, Qt::KeyboardModifiers mods = {}) {
        QTest::mousePress(canvas.get(), Qt::LeftButton, mods, at(p));
    }
    // A move with the button held; QTest's own moves carry no modifiers.
    void moveTo(QPointF p, Qt::KeyboardModifiers mods = {}) {
        const QPoint w = at(p);
        // A move event names no button as its cause; the held left button goes into the buttons
        // state, which marks this as a drag.
        QMouseEvent event(QEvent::MouseMove, QPointF(w), canvas->mapToGlobal(QPointF(w)), Qt::NoButton,
                          Qt::LeftButton, mods);
        QApplication::sendEvent(canvas.get(), &event);
    }
    void release(QPointF p, Qt::KeyboardModifiers mods = {}) {
        QTest::mouseRelease(canvas.get(), Qt::LeftButton, mods, at(p));
    }
    void dragFrom(QPointF from, QPointF to, Qt::KeyboardModifiers mods = {}) {
        press(from, mods);
        // A stop halfway gives the canvas an intermediate state, so a gesture must come out right
        // over several moves.
        moveTo((from + to) / 2, mods);
        moveTo(to, mods);
        release(to, mods);
    }
    void click(QPointF p) {
        press(p);
        release(p);
    }
    void doubleClick(QPointF p) {
        // A real double click arrives as press, release, double click, release, so the
        // single-click handling has already run when the second press comes.
        click(p);
        QTest::mouseDClick(canvas.get(), Qt::LeftButton, {}, at(p));
        QTest::mouseRelease(canvas.get(), Qt::LeftButton, {}, at(p));
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(canvas.get(), k, mods); }

    const QList<Annotation>& annotations() const { return item->document().annotations; }
    // Appends a mark as a committed step.
    QUuid add(AnnotationKind kind, QPointF start, QPointF end, bool filled = false) {
        // The id is set by the Annotation itself and is copied into the document with it, so the
        // returned value finds the mark later. The mark is not selected here.
        Annotation a;
        a.kind = kind;
        a.start = start;
        a.end = end;
        a.filled = filled;
        model->perform([&](EditDocument& d) { d.annotations.append(a); });
        return a.id;
    }
    // Returns a copy, which stays valid after later edits; an unknown id gives nullopt, so
    // dereference the result only for a mark known to exist.
    std::optional<Annotation> find(const QUuid& id) const {
        for (const Annotation& a : annotations()) {
            if (a.id == id)
                return a;
        }
        return std::nullopt;
    }

    std::shared_ptr<CaptureItem> item;
    std::shared_ptr<EditorModel> model;
    std::unique_ptr<EditorCanvas> canvas;
};

} // namespace orbel::vistrel::test
