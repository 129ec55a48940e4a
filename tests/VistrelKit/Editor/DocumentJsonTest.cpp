/*
 * Pins down the JSON form of an edit document, both what is written and what is accepted back.
 * Most tests encode one fully filled document, change a single value in the JSON and decode it
 * again. Decoding is all or nothing: a missing required key or a value of the wrong type anywhere
 * yields no document, while unknown keys are passed over. Encoding can fail too, when a number is
 * not finite, so both directions return an optional. The raw values and key names checked here are
 * what stored files contain, so changing them affects reading those files.
 */
#include "VistrelKit/Editor/DocumentJson.h"
#include "VistrelKit/Editor/EditDocument.h"
#include "tests/VistrelKit/Editor/DocumentPrinters.h"
#include "tests/support/SimTest.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <functional>
#include <limits>

namespace orbel::vistrel {
namespace {

class DocumentJsonTest : public test::SimTest {
protected:
    // Fills the fields with the same values whatever the kind. The text has an accent, quotes and
    // a line break, so the trip through bytes also covers escaping and UTF-8.
    static Annotation annotation(AnnotationKind kind) {
        Annotation a;
        a.kind = kind;
        a.start = QPointF(10.25, 20.5);
        a.end = QPointF(-3, 400.125);
        a.color = RGBA{0.1, 0.2, 0.3, 0.4};
        a.size = StrokeSize::large;
        a.filled = true;
        a.text = QStringLiteral("Olá, \"mundo\"\nsegunda linha");
        a.number = 7;
        a.redactStyle = RedactStyle::blur;
        a.suggested = true;
        return a;
    }

    // Adds one annotation per kind in the order of the enumeration. Tests that index the list rely
    // on this: position 6 is the redaction, and a kind inserted before it would shift that.
    static EditDocument fullDocument() {
        EditDocument d;
        for (AnnotationKind kind : allCases<AnnotationKind>())
            d.annotations.append(annotation(kind));
        d.crop = QRectF(1.5, 2.5, 300.75, 200);
        d.frame = FrameStyle{true, 3, 80.5, 12.25, false};
        d.outputScale = OutputScale::retina;
        return d;
    }

    static QJsonObject fullJson() { return *fullDocument().toJson(); }

    // Applies `change` to the first annotation object of a document's JSON.
    static QJsonObject withFirstAnnotation(QJsonObject doc, const std::function<void(QJsonObject&)>& change) {
        // toArray and toObject hand out copies, so the changed object has to be put back into the
        // list and the list into the document. Without these steps the change would be lost and a
        // test would decode the original JSON.
        QJsonArray list = doc["annotations"].toArray();
        QJsonObject first = list[0].toObject();
        change(first);
        list[0] = first;
        doc["annotations"] = list;
        return doc;
    }

    static QJsonObject withFrame(QJsonObject doc, const std::function<void(QJsonObject&)>& change) {
        // The frame is a copy as well and must be stored back after the change.
        QJsonObject frame = doc["frame"].toObject();
        change(frame);
        doc["frame"] = frame;
        return doc;
    }
};

TEST_F(DocumentJsonTest, AFullDocumentSurvivesATripThroughBytes) {
    const EditDocument original = fullDocument();
    const auto bytes = json::encodeCompact(original);
    ASSERT_TRUE(bytes);
    const auto decoded = json::decodeBytes<EditDocument>(*bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, original);
}

TEST_F(DocumentJsonTest, WritesTheStoredFormsOfEveryField) {
    const QJsonObject doc = fullJson();
    EXPECT_EQ(doc.keys(), (QStringList{"annotations", "crop", "frame", "outputScale"}));
    EXPECT_EQ(doc["outputScale"], QJsonValue("retina"));
    // A crop is stored as two pairs, the origin and then the size, not as two corners: 300.75 and
    // 200 are width and height.
    EXPECT_EQ(doc["crop"], QJsonValue(QJsonArray{QJsonArray{1.5, 2.5}, QJsonArray{300.75, 200}}));
    EXPECT_EQ(doc["frame"].toObject(), (QJsonObject{{"enabled", true},
                                                    {"backgroundIndex", 3},
                                                    {"padding", 80.5},
                                                    {"cornerRadius", 12.25},
                                                    {"shadow", false}}));

    const QJsonObject a = doc["annotations"].toArray()[6].toObject();
    // The ten fields set by annotation() plus the id. All are written even for a redaction, and
    // decoding requires all of them.
    EXPECT_EQ(a.keys().size(), 11);
    EXPECT_EQ(a["kind"], QJsonValue("redact"));
    EXPECT_EQ(a["start"], QJsonValue(QJsonArray{10.25, 20.5}));
    EXPECT_EQ(a["color"].toObject(), (QJsonObject{{"r", 0.1}, {"g", 0.2}, {"b", 0.3}, {"a", 0.4}}));
    // The stroke size is stored as an integer, unlike the kind and the redaction style, which are
    // stored as text.
    EXPECT_EQ(a["size"], QJsonValue(2));
    EXPECT_EQ(a["redactStyle"], QJsonValue("blur"));
    const QString id = a["id"].toString();
    // 32 hexadecimal digits and 4 hyphens, which leaves no room for braces.
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(id, id.toUpper());
}

TEST_F(DocumentJsonTest, EnumerationsUseTheirRawValuesInCaseOrder) {
    QStringList kinds;
    for (AnnotationKind k : allCases<AnnotationKind>())
        kinds << rawValue(k);
    EXPECT_EQ(kinds, (QStringList{"arrow", "line", "rectangle", "ellipse", "text", "highlight", "redact",
                                  "counter"}));
    EXPECT_EQ(rawValue(StrokeSize::small), 0);
    EXPECT_EQ(rawValue(StrokeSize::large), 2);
    EXPECT_EQ(allCases<RedactStyle>()[2], RedactStyle::solid);
    EXPECT_EQ(rawValue(ImageFormat::jpeg), "jpeg");
    // The raw value and the file extension differ for JPEG, so one cannot stand in for the other.
    EXPECT_EQ(fileExtension(ImageFormat::jpeg), "jpg");
    EXPECT_EQ(fileExtension(ImageFormat::png), "png");
    // The sizes run from 0 to 2, so 3 is the first value past the end. Text is matched with its
    // case, so "Retina" is not "retina".
    EXPECT_FALSE(enumFromRaw<StrokeSize>(3));
    EXPECT_FALSE(enumFromRaw<OutputScale>(QStringLiteral("Retina")));
}

TEST_F(DocumentJsonTest, ADocumentWithoutCropOrScaleHasOnlyAnnotationsAndFrame) {
    const EditDocument plain;
    const QJsonObject doc = *plain.toJson();
    EXPECT_EQ(doc.keys(), (QStringList{"annotations", "frame"}));
    // An optional equals a plain value only when it holds one, so this line also checks that
    // decoding worked.
    EXPECT_EQ(EditDocument::fromJson(doc), plain);
}

TEST_F(DocumentJsonTest, NullCropAndNullScaleMeanNone) {
    QJsonObject doc = fullJson();
    doc["crop"] = QJsonValue::Null;
    doc["outputScale"] = QJsonValue::Null;
    const auto decoded = EditDocument::fromJson(doc);
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->crop);
    EXPECT_FALSE(decoded->outputScale);
    EXPECT_EQ(decoded->annotations.size(), 8);
}

TEST_F(DocumentJsonTest, UnknownKeysAreIgnoredAtEveryLevel) {
    // Both decodes start from this one object, so the results can differ only through the added
    // keys.
    const QJsonObject base = fullJson();
    QJsonObject doc = base;
    doc["zoom"] = 3;
    doc = withFirstAnnotation(doc, [](QJsonObject& a) {
        a["layer"] = "top";
        QJsonObject color = a["color"].toObject();
        color["space"] = "p3";
        a["color"] = color;
    });
    doc = withFrame(doc, [](QJsonObject& f) { f["blur"] = true; });
    const auto expected = EditDocument::fromJson(base);
    ASSERT_TRUE(expected);
    EXPECT_EQ(EditDocument::fromJson(doc), expected);
}

TEST_F(DocumentJsonTest, EveryAnnotationKeyIsRequired) {
    // The keys come from the encoder, so a new field is tried without listing it here. The count
    // stops the test if the list is empty, when the loop would check nothing and pass.
    const QStringList keys = fullJson()["annotations"].toArray()[0].toObject().keys();
    ASSERT_EQ(keys.size(), 11);
    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_FALSE(
            EditDocument::fromJson(withFirstAnnotation(fullJson(), [&](QJsonObject& a) { a.remove(key); })));
    }
}

TEST_F(DocumentJsonTest, EveryFrameKeyIsRequired) {
    for (const char* key : {"enabled", "backgroundIndex", "padding", "cornerRadius", "shadow"}) {
        SCOPED_TRACE(key);
        const QJsonObject doc = withFrame(fullJson(), [&](QJsonObject& f) { f.remove(QLatin1String(key)); });
        EXPECT_FALSE(EditDocument::fromJson(doc));
        // Decoding the frame alone shows that the frame itself refuses the missing key, not just
        // the document around it.
        EXPECT_FALSE(FrameStyle::fromJson(doc["frame"]));
    }
}

TEST_F(DocumentJsonTest, AWrongTypeOrUnknownValueFailsTheWholeDocument) {
    struct Case {
        const char* name;
        QString key;
        QJsonValue value;
    };
    // Some values here are close to valid ones. QUuid::fromString accepts an id in braces, so the
    // decoder has to be stricter than that call. A size of 1.5 must not be rounded or cut to a
    // valid size, and a null text is an error, unlike a null crop.
    const Case annotationCases[] = {
        {"kind unknown", "kind", "circle"},
        {"kind in other case", "kind", "Arrow"},
        {"kind as number", "kind", 0},
        {"size 3", "size", 3},
        {"size -1", "size", -1},
        {"size fractional", "size", 1.5},
        {"size as string", "size", "1"},
        {"style unknown", "redactStyle", "mosaic"},
        {"id not a uuid", "id", "not-a-uuid"},
        {"id in braces", "id", "{0128CD7D-4818-4B06-9796-661E8027C437}"},
        {"id too short", "id", "0128CD7D-4818-4B06-9796-661E8027C43"},
        {"id as number", "id", 5},
        {"point with one number", "start", QJsonArray{1}},
        {"point with three numbers", "start", QJsonArray{1, 2, 3}},
        {"point of strings", "end", QJsonArray{"1", "2"}},
        {"point as object", "end", QJsonObject{{"x", 1}, {"y", 2}}},
        {"color as string", "color", "red"},
        {"color without alpha", "color", QJsonObject{{"r", 1}, {"g", 0}, {"b", 0}}},
        {"color component as string", "color", QJsonObject{{"r", "1"}, {"g", 0}, {"b", 0}, {"a", 1}}},
        {"filled as number", "filled", 1},
        {"suggested as string", "suggested", "true"},
        {"text as number", "text", 5},
        {"text null", "text", QJsonValue::Null},
        {"number fractional", "number", 2.5},
    };
    for (const auto& c : annotationCases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(EditDocument::fromJson(
            withFirstAnnotation(fullJson(), [&](QJsonObject& a) { a[c.key] = c.value; })));
    }

    // A fractional index is refused rather than cut to 2, and a null radius does not fall back to
    // the default.
    const Case frameCases[] = {
        {"enabled as number", "enabled", 1},    {"index fractional", "backgroundIndex", 2.5},
        {"padding as string", "padding", "56"}, {"radius null", "cornerRadius", QJsonValue::Null},
        {"shadow as string", "shadow", "yes"},
    };
    for (const auto& c : frameCases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(
            EditDocument::fromJson(withFrame(fullJson(), [&](QJsonObject& f) { f[c.key] = c.value; })));
    }

    // QJsonValue::toArray gives an empty array for an object or a null. A decoder that skipped the
    // type check would read those two annotation cases as a document without annotations.
    const Case documentCases[] = {
        {"crop missing its size", "crop", QJsonArray{QJsonArray{0, 0}}},
        {"crop size of one number", "crop", QJsonArray{QJsonArray{0, 0}, QJsonArray{10}}},
        {"crop as string", "crop", "0,0,10,10"},
        {"scale unknown", "outputScale", "Retina"},
        {"scale as number", "outputScale", 2},
        {"annotations as object", "annotations", QJsonObject{}},
        {"annotations null", "annotations", QJsonValue::Null},
        {"frame as array", "frame", QJsonArray{}},
        {"annotation that is no object", "annotations", QJsonArray{1}},
    };
    for (const auto& c : documentCases) {
        SCOPED_TRACE(c.name);
        QJsonObject doc = fullJson();
        doc[c.key] = c.value;
        EXPECT_FALSE(EditDocument::fromJson(doc));
    }

    // These two keys must be present, whereas crop and outputScale may be left out.
    QJsonObject withoutFrame = fullJson();
    withoutFrame.remove("frame");
    EXPECT_FALSE(EditDocument::fromJson(withoutFrame));
    QJsonObject withoutAnnotations = fullJson();
    withoutAnnotations.remove("annotations");
    EXPECT_FALSE(EditDocument::fromJson(withoutAnnotations));
}

TEST_F(DocumentJsonTest, WholeNumbersWrittenWithAFractionStillReadAsIntegers) {
    QByteArray bytes = *json::encodeCompact(fullDocument());
    // The change is made in the bytes because it concerns the spelling of the number, which a
    // QJsonValue does not keep. The pattern has no space after the colon and so depends on the
    // compact form.
    bytes.replace("\"size\":2", "\"size\":2.0");
    bytes.replace("\"backgroundIndex\":3", "\"backgroundIndex\":3.0");
    // If the pattern had not matched, the test would decode the unchanged bytes and prove nothing.
    ASSERT_TRUE(bytes.contains("\"size\":2.0"));
    const auto decoded = json::decodeBytes<EditDocument>(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->annotations[0].size, StrokeSize::large);
    EXPECT_EQ(decoded->frame.backgroundIndex, 3);
}

TEST_F(DocumentJsonTest, IdentifiersAreReadInEitherCaseAndWrittenInUpperCase) {
    const QString lower = QStringLiteral("0128cd7d-4818-4b06-9796-661e8027c437");
    const auto doc =
        EditDocument::fromJson(withFirstAnnotation(fullJson(), [&](QJsonObject& a) { a["id"] = lower; }));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->annotations[0].id, QUuid::fromString(lower));
    // The id was read in lower case, so the upper case comes from the encoder and not from the
    // input.
    EXPECT_EQ((*doc->toJson())["annotations"].toArray()[0].toObject()["id"], QJsonValue(lower.toUpper()));
}

TEST_F(DocumentJsonTest, ABackgroundIndexOutsideTheTableIsKeptAndDrawsAurora) {
    // The presets run from 0 to 7. An index of 12 falls back to the first preset only when the
    // background is looked up, so writing the document again does not lose the stored number.
    const auto doc =
        EditDocument::fromJson(withFrame(fullJson(), [](QJsonObject& f) { f["backgroundIndex"] = 12; }));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->frame.backgroundIndex, 12);
    EXPECT_EQ(doc->frame.background().name, "Aurora");
}

TEST_F(DocumentJsonTest, NumbersThatAreNotFiniteCannotBeEncoded) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();

    // JSON has no way to write infinity or NaN, so encoding gives no result at all.
    EXPECT_FALSE((RGBA{1, 0, inf, 1}.toJson()));

    EditDocument badPoint = fullDocument();
    // One bad coordinate in one of eight annotations is enough to leave the whole document without
    // JSON.
    badPoint.annotations[3].end = QPointF(nan, 1);
    EXPECT_FALSE(badPoint.toJson());
    EXPECT_FALSE(json::encodeCompact(badPoint));

    EditDocument badColor = fullDocument();
    badColor.annotations[0].color.a = nan;
    EXPECT_FALSE(badColor.toJson());

    // The frame is off by default, yet its padding must still be finite, because a disabled frame
    // is stored too.
    EditDocument badFrame;
    badFrame.frame.padding = inf;
    EXPECT_FALSE(badFrame.toJson());

    EditDocument badCrop;
    badCrop.crop = QRectF(0, 0, nan, 10);
    EXPECT_FALSE(badCrop.toJson());
}

TEST_F(DocumentJsonTest, BytesThatAreNoJsonObjectDoNotDecode) {
    // Valid JSON, but the outermost value is an array where an object is needed.
    EXPECT_FALSE(json::decodeBytes<EditDocument>("[]"));
    EXPECT_FALSE(json::decodeBytes<EditDocument>("{\"annotations\": [], \"frame\": "));
    EXPECT_FALSE(json::decodeBytes<RGBA>(""));
    // 1e400 is beyond the largest double, about 1.8e308, so the number cannot be read as a finite
    // value.
    EXPECT_FALSE(json::decodeBytes<FrameStyle>("{\"enabled\":true,\"backgroundIndex\":0,\"padding\":1e400,"
                                               "\"cornerRadius\":10,\"shadow\":true}"));
    EXPECT_EQ(json::decodeBytes<RGBA>("{\"r\":1,\"g\":0.5,\"b\":0,\"a\":1}"), (RGBA{1, 0.5, 0, 1}));
}

} // namespace
} // namespace orbel::vistrel
