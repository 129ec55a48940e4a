/*
 * Checks that a capture's record survives as item.json in a folder and that damaged input is
 * refused. The main path runs from a CaptureItem through its record to disk, then back through
 * load into a new item that gets its image separately. Most decoding tests skip the disk: they
 * take one valid JSON object, change it and look at whether a record comes out. A simulated clock
 * gives new captures a known creation time.
 */
#include "VistrelKit/Editor/CaptureRecord.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/DocumentJson.h"
#include "tests/VistrelKit/Editor/DocumentPrinters.h"
#include "tests/support/SimTest.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

namespace orbel::vistrel {
namespace {

class CaptureRecordTest : public test::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        // The 780 ms show that the fraction is dropped: the stored time must be 17:07:09, while
        // rounding would give 17:07:10.
        sim.scheduler->setNow(QDateTime(QDate(2025, 3, 5), QTime(17, 7, 9, 780), Qt::UTC));
    }

    QString folder() const {
        // The folder is created on each call, so a test can put its own item.json there before
        // anything has been saved.
        const QString path = home() + "/Varal/item";
        QDir().mkpath(path);
        return path;
    }

    static EditDocument editedDocument() {
        EditDocument d;
        Annotation a;
        a.kind = AnnotationKind::text;
        a.start = QPointF(12.5, 40);
        a.text = QStringLiteral("Atenção");
        d.annotations.append(a);
        d.crop = QRectF(10, 10, 300, 200);
        d.frame.enabled = true;
        return d;
    }

    // Decodes as it stands, so a test that changes one key knows that a refusal comes from that
    // key.
    static QJsonObject validJson() {
        return QJsonObject{
            {"id", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},
            {"createdAt", "2025-03-05T17:07:09Z"},
            {"pixelScale", 2},
            {"sourceName", "Tela inteira"},
            {"document", *EditDocument().toJson()},
        };
    }
};

TEST_F(CaptureRecordTest, ACaptureSurvivesItsItemFileOnDisk) {
    CaptureItem item(QImage(800, 600, QImage::Format_RGB32), 2, QStringLiteral("Safari"));
    item.setDocument(editedDocument());
    const EditDocument edited = item.document();
    // Both values are set so that the checks after the restore mean something: an item without an
    // export or findings would pass them anyway. An empty list still counts as a result, unlike
    // the missing one expected later.
    item.setExportedRevision(item.revision());
    item.setSensitiveFindings(QList<SensitiveFinding>{});

    ASSERT_TRUE(item.record().save(folder()));
    ASSERT_TRUE(QFile::exists(folder() + "/item.json"));

    const auto record = CaptureRecord::load(folder());
    ASSERT_TRUE(record);
    const CaptureItem restored(*record, QImage(800, 600, QImage::Format_RGB32));
    EXPECT_EQ(restored.id(), item.id());
    EXPECT_EQ(restored.pixelScale(), 2);
    EXPECT_EQ(restored.sourceName(), QStringLiteral("Safari"));
    EXPECT_EQ(restored.document(), edited);
    // Stored to the second.
    EXPECT_EQ(restored.createdAt(), QDateTime(QDate(2025, 3, 5), QTime(17, 7, 9), Qt::UTC));
    EXPECT_EQ(restored.fileName(ImageFormat::png, QTimeZone::utc()),
              item.fileName(ImageFormat::png, QTimeZone::utc()));
    // Everything but the record starts afresh.
    EXPECT_EQ(restored.revision(), 0);
    // A restored item is at revision 0, so -1 keeps it from looking already exported.
    EXPECT_EQ(restored.exportedRevision(), -1);
    EXPECT_FALSE(restored.sensitiveFindings());
    EXPECT_FALSE(restored.exportURL());
}

TEST_F(CaptureRecordTest, TheFileHoldsUpperCaseIdsAndWholeSecondUtcDates) {
    CaptureItem item(QImage(10, 10, QImage::Format_RGB32), 1, std::nullopt);
    ASSERT_TRUE(item.record().save(folder()));
    QFile file(folder() + "/item.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();

    // QJsonObject returns its keys sorted, so this list is alphabetical whatever the order of
    // writing.
    EXPECT_EQ(o.keys(), (QStringList{"createdAt", "document", "id", "pixelScale"})); // no sourceName
    // QUuid prints lower case, so the expected text has to be raised first.
    EXPECT_EQ(o["id"].toString(), item.id().toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(o["createdAt"].toString(), "2025-03-05T17:07:09Z");
    EXPECT_EQ(o["pixelScale"], QJsonValue(1));
    EXPECT_EQ(o["document"].toObject().keys(), (QStringList{"annotations", "frame"}));
}

TEST_F(CaptureRecordTest, DatesWithAnOffsetAreReadAsTheSameMoment) {
    QJsonObject o = validJson();
    // 14:07:09 at three hours behind UTC is 17:07:09 UTC.
    o["createdAt"] = "2025-03-05T14:07:09-03:00";
    const auto record = CaptureRecord::fromJson(o);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->createdAt, QDateTime(QDate(2025, 3, 5), QTime(17, 7, 9), Qt::UTC));
}

TEST_F(CaptureRecordTest, OptionalSourceNameAndUnknownKeys) {
    QJsonObject o = validJson();
    o["thumbnail"] = "ignored";
    o["exportedRevision"] = 4;
    auto record = CaptureRecord::fromJson(o);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->sourceName, QStringLiteral("Tela inteira"));
    EXPECT_EQ(record->id, QUuid::fromString(QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F")));

    // A missing name and a null name both read as no name.
    o.remove("sourceName");
    record = CaptureRecord::fromJson(o);
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->sourceName);

    o["sourceName"] = QJsonValue::Null;
    record = CaptureRecord::fromJson(o);
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->sourceName);
}

TEST_F(CaptureRecordTest, ABrokenRecordDoesNotDecode) {
    // sourceName is left out of this list because a record may lack it.
    for (const char* key : {"id", "createdAt", "pixelScale", "document"}) {
        SCOPED_TRACE(key);
        QJsonObject o = validJson();
        o.remove(QLatin1String(key));
        EXPECT_FALSE(CaptureRecord::fromJson(o));
    }

    // The fault sits deep, in one annotation inside the document, and must still sink the whole
    // record.
    QJsonObject badAnnotation = *EditDocument().toJson();
    QJsonObject annotation = *Annotation().toJson();
    annotation.remove("suggested");
    badAnnotation["annotations"] = QJsonArray{annotation};

    struct Case {
        const char* name;
        QString key;
        QJsonValue value;
    };
    // Dates need whole seconds and a zone, and must exist in the calendar: 30 February has the
    // right form and is still refused. Numbers in strings are not converted, so "2" is no scale.
    const Case cases[] = {
        {"id malformed", "id", "E621E1F8-C36C-495A-93FC"},
        {"date with fractions", "createdAt", "2025-03-05T17:07:09.123Z"},
        {"date without zone", "createdAt", "2025-03-05T17:07:09"},
        {"date only", "createdAt", "2025-03-05"},
        {"date that does not exist", "createdAt", "2025-02-30T17:07:09Z"},
        {"date as number", "createdAt", 762800000},
        {"scale as string", "pixelScale", "2"},
        {"source name as number", "sourceName", 3},
        {"document with a broken annotation", "document", badAnnotation},
        {"document as string", "document", "{}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject o = validJson();
        o[c.key] = c.value;
        EXPECT_FALSE(CaptureRecord::fromJson(o));
    }
}

TEST_F(CaptureRecordTest, ARestoredPixelScaleIsRaisedToOne) {
    QJsonObject o = validJson();
    o["pixelScale"] = 0.5;
    const auto record = CaptureRecord::fromJson(o);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->pixelScale, 0.5); // the record keeps what the file says
    EXPECT_EQ(CaptureItem(*record, QImage(10, 10, QImage::Format_RGB32)).pixelScale(), 1);
}

TEST_F(CaptureRecordTest, MissingCorruptOrUnwritableFilesFailQuietly) {
    EXPECT_FALSE(CaptureRecord::load(folder()));

    QFile file(folder() + "/item.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text stops right after a key, as a half-written file would.
    file.write("{\"id\": \"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\", \"createdAt\": ");
    file.close();
    EXPECT_FALSE(CaptureRecord::load(folder()));

    const CaptureRecord record = *CaptureRecord::fromJson(validJson());
    // The failure is used up by the next save, so the last save in this test can succeed.
    sim.fileSystem->failNextWrite(folder() + "/item.json");
    EXPECT_FALSE(record.save(folder()));
    EXPECT_FALSE(CaptureRecord::load(folder())); // the corrupt file is still there, untouched

    CaptureRecord unencodable = record;
    // JSON has no infinity, so encoding fails and save reports it.
    unencodable.pixelScale = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(unencodable.save(folder()));
    ASSERT_TRUE(record.save(folder()));
    EXPECT_EQ(CaptureRecord::load(folder()), record);
}

} // namespace
} // namespace orbel::vistrel
