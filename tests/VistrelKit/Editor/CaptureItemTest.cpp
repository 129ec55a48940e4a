/*
 * Covers CaptureItem, the captured image together with its editable document and export state.
 * Changing the document raises a revision, and an export is current only while the revision stored
 * for it matches. The signal tests attach a SignalLog before acting and then compare counts, so
 * that a setter given the value it already holds must stay silent. The remaining tests work out
 * values derived from the document and the findings: the content rectangle, the uncovered findings
 * and the file name.
 */
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/DocumentGeometry.h"
#include "tests/VistrelKit/Editor/DocumentPrinters.h"
#include "tests/support/SimTest.h"

#include <QTimeZone>

#include <limits>
#include <map>
#include <string>

namespace orbel::vistrel {
namespace {

// Counts every change signal of an item, by name.
struct SignalLog {
    // The connections keep a pointer to this log, so it must not be copied or moved, and the item
    // must send none of these signals once the log is gone. In the tests it is declared after the
    // item.
    explicit SignalLog(CaptureItem& item) {
        // Makes one slot for each name. The slot takes no arguments, so it fits a signal whatever
        // that signal carries.
        const auto count = [this](const char* name) { return [this, name] { ++counts[name]; }; };
        QObject::connect(&item, &CaptureItem::sourceNameChanged, count("sourceName"));
        QObject::connect(&item, &CaptureItem::documentChanged, count("document"));
        QObject::connect(&item, &CaptureItem::revisionChanged, count("revision"));
        QObject::connect(&item, &CaptureItem::thumbnailChanged, count("thumbnail"));
        QObject::connect(&item, &CaptureItem::exportURLChanged, count("exportURL"));
        QObject::connect(&item, &CaptureItem::exportInfoChanged, count("exportInfo"));
        QObject::connect(&item, &CaptureItem::exportedRevisionChanged, count("exportedRevision"));
        QObject::connect(&item, &CaptureItem::sensitiveFindingsChanged, count("sensitiveFindings"));
    }
    int total() const {
        int n = 0;
        for (const auto& [name, c] : counts)
            n += c;
        return n;
    }
    // Reading a name that was never counted adds it with 0, which leaves total() unchanged.
    std::map<std::string, int> counts;
};

class CaptureItemTest : public test::SimTest {
protected:
    // 2000 x 1200 pixels at scale 2: 1000 x 600 points.
    static QImage image() { return QImage(2000, 1200, QImage::Format_RGB32); }

    // The corners are swapped on purpose, so code that takes start as the top left would get a
    // negative size.
    static Annotation redaction(QRectF rect) {
        Annotation a;
        a.kind = AnnotationKind::redact;
        a.start = rect.bottomRight(); // any two opposite corners will do
        a.end = rect.topLeft();
        return a;
    }
};

TEST_F(CaptureItemTest, AFreshCaptureIsNewAndNeverExported) {
    // The clock is set before the item is built, because the creation time is taken then, down to
    // the millisecond.
    sim.scheduler->setNow(QDateTime(QDate(2025, 3, 5), QTime(17, 7, 9, 450), Qt::UTC));
    CaptureItem item(image(), 2, QStringLiteral("Tela inteira"));
    EXPECT_FALSE(item.id().isNull());
    EXPECT_EQ(item.createdAt(), QDateTime(QDate(2025, 3, 5), QTime(17, 7, 9, 450), Qt::UTC));
    EXPECT_EQ(item.pixelScale(), 2);
    // Points are pixels divided by the scale: 2000 / 2 by 1200 / 2.
    EXPECT_EQ(item.imageSize(), QSizeF(1000, 600));
    EXPECT_EQ(item.sourceName(), QStringLiteral("Tela inteira"));
    EXPECT_EQ(item.document(), EditDocument());
    EXPECT_EQ(item.revision(), 0);
    // -1 can never equal a revision, which starts at 0, so a new item does not pass for exported.
    EXPECT_EQ(item.exportedRevision(), -1);
    EXPECT_FALSE(item.isExportCurrent());
    EXPECT_FALSE(item.thumbnail());
    EXPECT_FALSE(item.exportURL());
    EXPECT_FALSE(item.exportInfo());
    EXPECT_FALSE(item.sensitiveFindings());
    EXPECT_NE(CaptureItem(image(), 2, std::nullopt).id(), item.id());
}

TEST_F(CaptureItemTest, PixelScaleIsKeptWithinSaneBounds) {
    // The scale divides the pixel size, so zero, negative values and NaN have to become 1. NaN
    // fails every ordered comparison, so a plain pair of bounds checks could let it through.
    const std::pair<double, double> cases[] = {
        {0.5, 1},
        {0, 1},
        {-3, 1},
        {1, 1},
        {1.5, 1.5},
        {3, 3},
        {1e300, CaptureItem::kMaxPixelScale},
        {std::numeric_limits<double>::quiet_NaN(), 1},
    };
    for (const auto& [given, kept] : cases) {
        SCOPED_TRACE(given);
        EXPECT_EQ(CaptureItem(image(), given, std::nullopt).pixelScale(), kept);
    }
}

TEST_F(CaptureItemTest, RevisionCountsRealChangesOfTheDocument) {
    CaptureItem item(image(), 2, std::nullopt);
    SignalLog log(item);

    // An equal copy of the document is no change, so neither the revision nor a signal moves.
    item.setDocument(EditDocument(item.document()));
    EXPECT_EQ(item.revision(), 0);
    EXPECT_EQ(log.total(), 0);

    EditDocument withArrow = item.document();
    withArrow.annotations.append(Annotation{});
    item.setDocument(withArrow);
    EXPECT_EQ(item.revision(), 1);
    EXPECT_EQ(log.counts["document"], 1);
    EXPECT_EQ(log.counts["revision"], 1);

    // Undoing back to an earlier state is another change, not a step back.
    item.setDocument(EditDocument());
    EXPECT_EQ(item.revision(), 2);

    // A change of part of the document counts too; a part set to its own value does not.
    item.updateDocument([](EditDocument& d) { d.frame.enabled = true; });
    EXPECT_EQ(item.revision(), 3);
    item.updateDocument([](EditDocument& d) { d.frame.padding = 56; });
    // 56 is already the padding, so nothing counts.
    EXPECT_EQ(item.revision(), 3);
    EXPECT_TRUE(item.document().frame.enabled);
    // Three real changes so far: the arrow, the return to the empty document and the frame. The
    // revision stands at 3 as well.
    EXPECT_EQ(log.counts["document"], 3);
}

TEST_F(CaptureItemTest, ExportStateFollowsTheObservationRule) {
    CaptureItem item(image(), 2, std::nullopt);
    SignalLog log(item);

    const QUrl url = QUrl::fromLocalFile("/tmp/Vistrel.png");
    const ExportInfo info{2000, 1200, 123456, ImageFormat::png};
    const QImage thumb(520, 312, QImage::Format_ARGB32);
    // The first pass changes each property once. The second sets the same values again and must
    // not signal, so the counts stay at 1.
    for (int pass = 0; pass < 2; ++pass) {
        item.setExportURL(url);
        item.setExportInfo(info);
        // Records the revision that was exported, here 0 in place of the initial -1, which makes
        // the export current.
        item.setExportedRevision(item.revision());
        item.setThumbnail(thumb);
        item.setSourceName(QStringLiteral("Janela"));
        item.setSensitiveFindings(QList<SensitiveFinding>{});
    }
    for (const char* name :
         {"exportURL", "exportInfo", "exportedRevision", "thumbnail", "sourceName", "sensitiveFindings"})
        EXPECT_EQ(log.counts[name], 1) << name;
    EXPECT_TRUE(item.isExportCurrent());

    // A thumbnail is the same when it is the same image, not when its pixels happen to match.
    item.setThumbnail(QImage(thumb)); // a shared copy of the same image
    EXPECT_EQ(log.counts["thumbnail"], 1);
    // copy() makes a separate image with the same pixels, and that counts as a new thumbnail.
    item.setThumbnail(thumb.copy());
    EXPECT_EQ(log.counts["thumbnail"], 2);

    // Absent and empty findings differ: not checked versus nothing found.
    item.setSensitiveFindings(std::nullopt);
    // Going from an empty list to no list is a change; doing it again on the next line is not.
    EXPECT_EQ(log.counts["sensitiveFindings"], 2);
    item.setSensitiveFindings(std::nullopt);
    EXPECT_EQ(log.counts["sensitiveFindings"], 2);

    // Any document change makes the export stale.
    item.updateDocument([](EditDocument& d) { d.outputScale = OutputScale::retina; });
    EXPECT_FALSE(item.isExportCurrent());
}

TEST_F(CaptureItemTest, ContentRectangleIsInPointsOfTheImage) {
    CaptureItem item(image(), 2, std::nullopt);
    EXPECT_TRUE(geometry::exactlyEqual(item.contentRect(), QRectF(0, 0, 1000, 600)));
    item.updateDocument([](EditDocument& d) { d.crop = QRectF(900, 100, 400, 50); });
    // The crop is cut to the image: from x 900 only 100 of the 400 points are left before the edge
    // at 1000.
    EXPECT_TRUE(geometry::exactlyEqual(item.contentRect(), QRectF(900, 100, 100, 50)));
    item.updateDocument([](EditDocument& d) { d.crop = QRectF(100, 100, 0.5, 50); });
    // A crop under a point wide is no use as content, so the whole image stands in for it.
    EXPECT_TRUE(geometry::exactlyEqual(item.contentRect(), QRectF(0, 0, 1000, 600)));
    item.updateDocument([](EditDocument& d) { d.crop = QRectF(-500, -500, 100, 100); });
    // This crop ends at -400 and misses the image altogether, which also falls back to the whole
    // image.
    EXPECT_TRUE(geometry::exactlyEqual(item.contentRect(), QRectF(0, 0, 1000, 600)));
}

TEST_F(CaptureItemTest, UncoveredFindingsCountAgainstRedactionsGrownByTwoPoints) {
    // Grown by two points on each side this reaches from (98, 98) to (302, 142). The finding at
    // the bottom case ends at 105 + 37.5 = 142.5, half a point too far.
    const QRectF redacted(100, 100, 200, 40);
    struct Case {
        const char* name;
        QRectF finding;
        int uncovered;
    };
    const Case cases[] = {
        {"inside", QRectF(110, 105, 50, 20), 0},
        {"exactly two points out on every side", QRectF(98, 98, 204, 44), 0},
        {"2.5 points out on the left", QRectF(97.5, 105, 50, 20), 1},
        {"2.5 points out at the bottom", QRectF(110, 105, 50, 37.5), 1},
        {"elsewhere", QRectF(500, 500, 10, 10), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureItem item(image(), 2, std::nullopt);
        item.updateDocument([&](EditDocument& d) { d.annotations.append(redaction(redacted)); });
        item.setSensitiveFindings(QList<SensitiveFinding>{{SensitiveFinding::Kind::cpf, c.finding, "x"}});
        EXPECT_EQ(item.uncoveredSensitiveCount(), c.uncovered);
    }
}

TEST_F(CaptureItemTest, OnlyRedactionsCoverFindingsAndTheCountFollowsEdits) {
    CaptureItem item(image(), 2, std::nullopt);
    // Zero stands both for not checked and for nothing found; only sensitiveFindings() tells the
    // two apart.
    EXPECT_EQ(item.uncoveredSensitiveCount(), 0); // not checked yet
    item.setSensitiveFindings(QList<SensitiveFinding>{});
    EXPECT_EQ(item.uncoveredSensitiveCount(), 0); // checked, nothing found

    const QRectF email(10, 10, 100, 20);
    const QRectF phone(10, 50, 100, 20);
    item.setSensitiveFindings(QList<SensitiveFinding>{{SensitiveFinding::Kind::email, email, "a@b.co"},
                                                      {SensitiveFinding::Kind::phone, phone, "(11) 9"}});
    EXPECT_EQ(item.uncoveredSensitiveCount(), 2);

    Annotation box = redaction(email);
    box.kind = AnnotationKind::rectangle; // a filled rectangle is no redaction
    box.filled = true;
    item.updateDocument([&](EditDocument& d) { d.annotations.append(box); });
    EXPECT_EQ(item.uncoveredSensitiveCount(), 2);

    item.updateDocument([&](EditDocument& d) { d.annotations.append(redaction(email)); });
    // The redaction covers the email, and the phone 40 points lower is left.
    EXPECT_EQ(item.uncoveredSensitiveCount(), 1);

    // Moving the redaction away uncovers the finding again.
    item.updateDocument([](EditDocument& d) {
        // The last annotation is the redaction just added. Both corners move together, so it keeps
        // its size and leaves the email at x 10 to 110.
        d.annotations.last().start += QPointF(300, 0);
        d.annotations.last().end += QPointF(300, 0);
    });
    EXPECT_EQ(item.uncoveredSensitiveCount(), 2);
}

TEST_F(CaptureItemTest, FileNameUsesTheLocalTimeInBrazilianForm) {
    sim.scheduler->setNow(QDateTime(QDate(2025, 3, 5), QTime(17, 7, 9), Qt::UTC));
    const CaptureItem item(image(), 2, std::nullopt);
    // A fixed offset of three hours behind UTC, given in seconds, so the result does not hang on
    // the machine's time zone data. 17:07:09 becomes 14.07.09, with dots in place of colons.
    const QTimeZone saoPaulo(-3 * 3600);
    EXPECT_EQ(item.fileName(ImageFormat::png, saoPaulo),
              QString::fromUtf8("Vistrel 2025-03-05 às 14.07.09.png"));
    EXPECT_EQ(item.fileName(ImageFormat::jpeg, saoPaulo),
              QString::fromUtf8("Vistrel 2025-03-05 às 14.07.09.jpg"));
    // 24-hour clock, and the local date may differ from the UTC one.
    EXPECT_EQ(item.fileName(ImageFormat::png, QTimeZone(9 * 3600)),
              QString::fromUtf8("Vistrel 2025-03-06 às 02.07.09.png"));

    // Without a zone the machine's own is used, so only the fixed parts of the name can be
    // checked.
    const QString local = item.fileName(ImageFormat::png);
    EXPECT_TRUE(local.startsWith("Vistrel ")) << local.toStdString();
    EXPECT_TRUE(local.endsWith(".png"));
}

} // namespace
} // namespace orbel::vistrel
