/*
 * Checks the two file formats of the history: the JSON index of entries and the binary property
 * list that holds an entry's payload. Items are encoded, sometimes damaged, and decoded again, so
 * the tests cover both the exact stored form and what is recovered from bad input. The index
 * decoder salvages whatever records it can and reports the damage, whereas the payload decoder
 * gives either a whole payload or nothing. Payload files are also read with libplist directly, so
 * an error shared by the encoder and decoder cannot hide.
 */
#include "clipboard-history/ClipPayload.h"
#include "clipboard-history/HistoryIndex.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <plist/plist.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace orbel::ambrix {
namespace {

// The index stores dates as seconds counted from this moment, so 795,000,000,250 ms after it is
// written as 795000000.25.
const QDateTime kReference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);

// Fills the optional fields as well, whether or not they make sense together for one kind. Each
// call creates a new id, so two full items are never equal.
ClipItem fullItem() {
    ClipItem item;
    item.id = QUuid::createUuid();
    item.kind = ClipKind::file;
    // Quarter and half seconds have exact binary fractions, so the dates survive being stored as
    // floating-point seconds and can be compared for equality.
    item.createdAt = kReference.addMSecs(795'000'000'250);
    item.lastUsedAt = kReference.addMSecs(795'000'100'500);
    item.pinned = true;
    item.text = "a.txt\nb.txt";
    item.filePaths = QStringList{"/tmp/a.txt", "/tmp/b.txt"};
    item.imageWidth = 1920;
    item.imageHeight = 1080;
    item.hasRichText = true;
    item.sourceBundleID = "org.gnome.Nautilus";
    item.sourceAppName = "Arquivos";
    item.contentHash = QString(64, 'f');
    item.byteSize = 1234;
    return item;
}

// Leaves the optional fields unset, and its dates fall on the reference itself, which is stored as
// zero.
ClipItem bareItem() {
    ClipItem item;
    item.id = QUuid::createUuid();
    item.kind = ClipKind::image;
    item.createdAt = kReference;
    item.lastUsedAt = kReference;
    item.contentHash = QString(64, '0');
    return item;
}

// Bytes that do not parse give an empty array here, not an error.
QJsonArray recordsOf(const QByteArray& bytes) {
    return QJsonDocument::fromJson(bytes).array();
}

TEST(HistoryIndexFile, RoundTripsEveryField) {
    const QList<ClipItem> items{fullItem(), bareItem()};
    const HistoryIndex::Decoded decoded = HistoryIndex::decode(HistoryIndex::encode(items));
    EXPECT_TRUE(decoded.wellFormed);
    EXPECT_EQ(decoded.items, items);
}

TEST(HistoryIndexFile, WritesTheStoredFormat) {
    const ClipItem item = fullItem();
    const QByteArray bytes = HistoryIndex::encode({item});
    EXPECT_FALSE(bytes.contains('\n')) << "compact";
    const QJsonObject record = recordsOf(bytes).first().toObject();
    EXPECT_EQ(record["id"].toString(), item.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(record["kind"].toString(), "file");
    EXPECT_DOUBLE_EQ(record["createdAt"].toDouble(), 795'000'000.25);
    EXPECT_EQ(record["filePaths"].toArray(), QJsonArray({"/tmp/a.txt", "/tmp/b.txt"}));
    EXPECT_EQ(record["byteSize"].toInteger(), 1234);
}

// An absent value is left out as a key, not written as null, while flags and sizes are written
// even when false or zero.
TEST(HistoryIndexFile, LeavesOutAbsentValues) {
    const QJsonObject record = recordsOf(HistoryIndex::encode({bareItem()})).first().toObject();
    for (const char* key :
         {"text", "filePaths", "imageWidth", "imageHeight", "sourceBundleID", "sourceAppName"})
        EXPECT_FALSE(record.contains(key)) << key;
    for (const char* key :
         {"id", "kind", "createdAt", "lastUsedAt", "pinned", "hasRichText", "contentHash", "byteSize"})
        EXPECT_TRUE(record.contains(key)) << key;
}

// One bad record costs that record only; the others are read as written.
TEST(HistoryIndexFile, ABadRecordIsLeftOutAndTheRestKept) {
    const ClipItem first = fullItem();
    const ClipItem last = bareItem();
    // Each case breaks one field of an otherwise good record. The 1e300 cases matter because
    // converting a floating-point number that is out of range to an integer is undefined in C++,
    // so the range has to be checked first.
    const struct {
        const char* name;
        std::function<void(QJsonObject&)> spoil;
    } cases[] = {
        {"no pinned", [](QJsonObject& r) { r.remove("pinned"); }},
        {"unknown kind", [](QJsonObject& r) { r["kind"] = "colour"; }},
        {"pinned of the wrong type", [](QJsonObject& r) { r["pinned"] = "yes"; }},
        {"fractional size", [](QJsonObject& r) { r["byteSize"] = 1.5; }},
        {"size beyond any integer", [](QJsonObject& r) { r["byteSize"] = 1e300; }},
        {"negative size beyond any integer", [](QJsonObject& r) { r["byteSize"] = -1e300; }},
        {"date beyond any calendar", [](QJsonObject& r) { r["createdAt"] = 1e300; }},
        {"not an id", [](QJsonObject& r) { r["id"] = "nope"; }},
        {"paths not strings",
         [](QJsonObject& r) {
             r["filePaths"] = QJsonArray{1, 2};
         }},
        {"text of the wrong type", [](QJsonObject& r) { r["text"] = 3; }},
    };
    for (const auto& c : cases) {
        // The spoiled record sits between two good ones, so the decoder has to carry on after it
        // as well as keep what came before.
        QJsonArray records = recordsOf(HistoryIndex::encode({first, fullItem(), last}));
        QJsonObject bad = records[1].toObject();
        c.spoil(bad);
        // The object taken from the array is a copy, so it has to be put back for the damage to
        // count.
        records[1] = bad;
        const auto decoded = HistoryIndex::decode(QJsonDocument(records).toJson());
        EXPECT_FALSE(decoded.wellFormed) << c.name;
        EXPECT_EQ(decoded.rejectedRecords, 1) << c.name;
        EXPECT_EQ(decoded.items, (QList<ClipItem>{first, last})) << c.name;
    }
}

TEST(HistoryIndexFile, SalvagesRecordsAroundDamagedBytes) {
    const ClipItem first = fullItem();
    const ClipItem last = bareItem();
    QByteArray bytes = HistoryIndex::encode({first, fullItem(), last});
    // Garbage in the middle record and a cut-off tail, as a damaged disk leaves them.
    const qsizetype middle = bytes.indexOf("},{") + 10;
    bytes.replace(middle, 4, "\x01\xff{[");
    // The added quote opens a string that never ends.
    const auto decoded = HistoryIndex::decode(bytes + "\"");
    EXPECT_FALSE(decoded.wellFormed);
    EXPECT_EQ(decoded.items, (QList<ClipItem>{first, last}));
}

TEST(HistoryIndexFile, SomethingElseEntirelyGivesNothing) {
    // The second input is valid JSON but an object and not an array; the last has no bytes at all.
    // Neither counts as a well-formed empty history.
    for (const QByteArray& bytes : {QByteArray("not json"), QByteArray("{\"a\":1}"), QByteArray("")}) {
        const auto decoded = HistoryIndex::decode(bytes);
        EXPECT_FALSE(decoded.wellFormed) << bytes.constData();
        EXPECT_TRUE(decoded.items.isEmpty()) << bytes.constData();
    }
}

// Reads the payload file with libplist's own binary reader, apart from our decoder.
QList<QMap<QString, QByteArray>> readWithLibplist(const QByteArray& bytes) {
    plist_t root = nullptr;
    // The root stays null when the bytes cannot be parsed, and the function then returns an empty
    // list.
    plist_from_bin(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    QList<QMap<QString, QByteArray>> items;
    if (!root)
        return items;
    // The array belongs to the root and is not freed separately; a missing "items" leaves it null
    // and the loop below does not run.
    plist_t array = plist_dict_get_item(root, "items");
    for (uint32_t i = 0; array && i < plist_array_get_size(array); ++i) {
        plist_t dict = plist_array_get_item(array, i);
        QMap<QString, QByteArray> item;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(dict, &iter);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            // A null key marks the end of the dictionary. The key is allocated for the caller, who
            // frees it, while the value still belongs to the dictionary.
            plist_dict_next_item(dict, iter, &key, &value);
            if (!key)
                break;
            // A value that is not data leaves this null and the length zero, so it is recorded as
            // empty bytes, and freeing null does nothing.
            char* data = nullptr;
            uint64_t length = 0;
            if (plist_get_node_type(value) == PLIST_DATA)
                plist_get_data_val(value, &data, &length);
            item.insert(QString::fromUtf8(key), QByteArray(data, static_cast<qsizetype>(length)));
            std::free(key);
            std::free(data);
        }
        std::free(iter);
        items.append(item);
    }
    plist_free(root);
    return items;
}

TEST(PayloadFile, IsABinaryPropertyListThatAnotherReaderReadsBack) {
    // The first item has two representations and the second has one. The PNG bytes contain a zero,
    // so their length of 6 is given; otherwise the array would end after "PNG".
    const ClipPayload payload{{
        {{"public.utf8-plain-text", QByteArray("héllo")}, {"public.html", QByteArray("<b>h</b>")}},
        {{"public.png", QByteArray("\x89PNG\0\x01", 6)}},
    }};
    const auto bytes = payload.encoded();
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->startsWith("bplist00"));
    EXPECT_EQ(readWithLibplist(*bytes), payload.items);
    EXPECT_EQ(ClipPayload::decode(*bytes), payload);
}

TEST(PayloadFile, AnythingButSuchAListIsUnreadable) {
    const QByteArray noItems = *ClipPayload{}.encoded();
    EXPECT_EQ(ClipPayload::decode(noItems), ClipPayload{}) << "an empty list is still a payload";
    EXPECT_FALSE(ClipPayload::decode("garbage"));
    EXPECT_FALSE(ClipPayload::decode(QByteArray("bplist00", 8)));
    // Builds a property list that is valid in itself but has no "items" key. The dictionary takes
    // over the new array, so freeing the root frees both.
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "other", plist_new_array());
    char* out = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &out, &length);
    EXPECT_FALSE(ClipPayload::decode(QByteArray(out, length))) << "root without items";
    std::free(out);
    plist_free(root);
}

} // namespace
} // namespace orbel::ambrix
