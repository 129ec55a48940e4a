#pragma once

#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/EditorModel.h"
#include "VistrelKit/Settings/AppSettings.h"

#include "tests/support/SimTest.h"

#include <QImage>

#include <memory>

namespace orbel::vistrel::test {

// A capture of `width` × `height` pixels at `pixelScale`, edited by a fresh model over the
// context's settings.
class EditorModelTest : public orbel::test::SimTest {
protected:
    EditorModel& open(int width = 400, int height = 300, double pixelScale = 1) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(240, 240, 240));
        item = std::make_shared<CaptureItem>(image, pixelScale, std::nullopt);
        model = std::make_unique<EditorModel>(item, settings());
        return *model;
    }

    AppSettings& settings() { return context().model<AppSettings>(); }

    // Appends an annotation as one committed step and returns its id.
    QUuid add(AnnotationKind kind, QPointF start, QPointF end, RGBA color = RGBA::red) {
        Annotation a;
        a.kind = kind;
        a.start = start;
        a.end = end;
        a.color = color;
        model->perform([&](EditDocument& d) { d.annotations.append(a); });
        return a.id;
    }

    const EditDocument& document() const { return item->document(); }

    void TearDown() override {
        model.reset();
        item.reset();
        SimTest::TearDown();
    }

    std::shared_ptr<CaptureItem> item;
    std::unique_ptr<EditorModel> model;
};

} // namespace orbel::vistrel::test
