/*
 * Drives LinuxPreferences over real files in temporary folders, and PropertyList over bytes alone.
 * A domain is one file, its name plus ".plist". Tests save through a suite or plant a file by
 * hand, then open another LinuxPreferences on the same folder to see what the next start would
 * read. What cannot be used as a settings file is moved to the same path with ".corrupt" added,
 * and the domain starts empty. The byte builders halfway down make binary lists by hand, among
 * them ones that must be refused.
 */
#include "Platform/Linux/LinuxPreferences.h"
#include "Platform/PropertyList.h"
#include "Platform/Sim/SimLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointF>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace orbel::platform {
namespace {

using linuxbackend::LinuxPreferences;

// Googletest makes a new fixture for each test, so no file or log line passes from one test to the
// next.
class PropertyListFileTest : public ::testing::Test {
protected:
    // Each call makes a new object over the same folder and log, which stands for a restart: it
    // can know only what is on disk.
    std::unique_ptr<LinuxPreferences> open() {
        return std::make_unique<LinuxPreferences>("br.com.tavrin.orbel", m_dir.path(), m_log);
    }
    // Has to match the file names that LinuxPreferences uses, as the tests plant and look for
    // files here.
    QString path(const QString& domain) const { return m_dir.path() + "/" + domain + ".plist"; }

    QTemporaryDir m_dir;
    std::shared_ptr<sim::SimLog> m_log = std::make_shared<sim::SimLog>();
};

TEST_F(PropertyListFileTest, EveryValueKindSurvivesARestart) {
    // XML property lists keep dates to the second.
    const QDateTime when(QDate(2024, 2, 29), QTime(13, 45, 7), Qt::UTC);
    // A boolean and a real inside a list inside a dictionary, so that nesting is written and read
    // as well.
    const QVariantMap nested{{"inner", QVariantList{QVariant(false), QVariant(1.25)}}};
    {
        // The block destroys the preferences and the suite before the file is read again, so
        // nothing held in memory can answer for the disk.
        auto prefs = open();
        auto suite = prefs->suite("br.com.tavrin.orbel.vistrel");
        ASSERT_NE(suite, nullptr);
        suite->set("bool", true);
        suite->set("int", 42);
        suite->set("negative", -17);
        // This is 2^53 + 1, the first whole number a double cannot hold. A detour through a double
        // would bring it back as 9007199254740992.
        suite->set("big", Q_INT64_C(9007199254740993));
        suite->set("real", 0.1);
        suite->set("string", QString("Capturas — ação"));
        // The length of 3 keeps the leading zero byte, and 0xff is not valid UTF-8, so data
        // handled as text would not survive.
        suite->set("data", QByteArray("\x00\x01\xff", 3));
        suite->set("date", when);
        suite->set("array", QVariantList{1, QString("two")});
        suite->set("dict", nested);
    }
    ASSERT_TRUE(QFile::exists(path("br.com.tavrin.orbel.vistrel")));

    auto prefs = open();
    auto suite = prefs->suite("br.com.tavrin.orbel.vistrel");
    EXPECT_TRUE(suite->isBool("bool"));
    EXPECT_TRUE(suite->boolValue("bool"));
    EXPECT_EQ(suite->integer("int"), 42);
    EXPECT_EQ(suite->integer("negative"), -17);
    EXPECT_EQ(suite->integer("big"), Q_INT64_C(9007199254740993));
    EXPECT_DOUBLE_EQ(suite->real("real"), 0.1);
    EXPECT_EQ(suite->string("string"), QString("Capturas — ação"));
    EXPECT_EQ(suite->data("data"), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(suite->date("date"), when);
    EXPECT_EQ(suite->array("array"), (QVariantList{QVariant::fromValue<qint64>(1), QString("two")}));
    const auto dict = suite->dictionary("dict");
    ASSERT_TRUE(dict.has_value());
    EXPECT_EQ(dict->value("inner").toList().value(1).toDouble(), 1.25);
    // An empty log shows that nothing was set aside on either start.
    EXPECT_TRUE(m_log->lines.isEmpty());
}

TEST_F(PropertyListFileTest, TheFileIsAnXmlPropertyListWithTheDateInUtc) {
    auto prefs = open();
    // The standard suite takes the name given to the constructor, so its file is
    // br.com.tavrin.orbel.plist.
    prefs->standard()->set("when", QDateTime(QDate(2001, 1, 1), QTime(0, 0, 10), Qt::UTC));
    QFile file(path("br.com.tavrin.orbel"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    EXPECT_TRUE(xml.startsWith("<?xml"));
    EXPECT_TRUE(xml.contains("<date>2001-01-01T00:00:10Z</date>")) << xml.constData();
}

TEST_F(PropertyListFileTest, ACorruptDomainReadsEmptyAndIsKeptAside) {
    QDir().mkpath(m_dir.path());
    {
        // The block closes the file, which puts the bytes on disk before open() looks at them.
        QFile file(path("br.com.tavrin.orbel.ambrix"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<plist><dict><key>broken");
    }
    auto prefs = open();
    auto suite = prefs->suite("br.com.tavrin.orbel.ambrix");
    ASSERT_NE(suite, nullptr);
    EXPECT_TRUE(suite->dictionaryRepresentation().isEmpty());
    EXPECT_EQ(m_log->lines.size(), 1);
    // The program is told too, so that it can tell the user.
    std::vector<platform::Preferences::SetAsideSuite> told;
    // The file was set aside before anyone observed, yet the observer hears of it within this
    // call: earlier events are repeated to whoever comes later.
    prefs->observeSetAside(
        [&told](const platform::Preferences::SetAsideSuite& suite) { told.push_back(suite); });
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].name, "br.com.tavrin.orbel.ambrix");
    EXPECT_EQ(told[0].keptAt, path("br.com.tavrin.orbel.ambrix") + ".corrupt");
    // A domain without a file is simply empty. It is not reported, so the count stays at 1.
    prefs->suite("br.com.tavrin.orbel.vistrel");
    EXPECT_EQ(told.size(), 1u);

    QFile aside(path("br.com.tavrin.orbel.ambrix") + ".corrupt");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("<plist><dict><key>broken"));

    // The domain stays usable after the bad file is moved: this save makes a new file under the
    // original name.
    suite->set("maxItems", 200);
    // The LinuxPreferences made here is gone when the statement ends, so the suite has to go on
    // reading without it.
    auto reopened = open()->suite("br.com.tavrin.orbel.ambrix");
    EXPECT_EQ(reopened->integer("maxItems"), 200);
}

// What stands where a settings file should be and is not one: each is set aside as an unreadable
// file is (the item itself, never what a link points at), the domain starts empty, and the next
// save writes a file of its own. A FIFO once stopped every start in open(); a link read and wrote
// a file outside the folder; an oversized file was read whole.
TEST_F(PropertyListFileTest, WhatIsNoSettingsFileIsSetAsideUnread) {
    // A folder of its own, because the settings folder is wiped for each case while the link
    // targets must last.
    QTemporaryDir outside;
    const QString outsideFile = outside.path() + "/other.plist";
    // A valid domain, so a link that was followed would show maxItems 7 instead of an empty
    // dictionary.
    const QByteArray outsideContents = *PropertyList::encode(QVariantMap{{"maxItems", 7}});
    {
        QFile out(outsideFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(outsideContents);
    }
    // A well-formed list of a little over 9 MiB: its size alone is the reason to refuse it.
    const QByteArray oversized =
        *PropertyList::encode(QVariantMap{{"maxItems", 7}, {"padding", QString(9 * 1024 * 1024, 'x')}});
    const struct {
        const char* name;
        // Puts the item at the path where the settings file is expected.
        std::function<bool(const QString&)> make;
        // Asked about the ".corrupt" path afterwards, to show that the item itself was moved, not
        // its target or a copy of its contents.
        std::function<bool(const QString&)> isTheSame;
    } cases[] = {
        {"FIFO", [](const QString& file) { return ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0; },
         [](const QString& file) { return QFileInfo(file).isFile() == false && QFileInfo(file).exists(); }},
        {"link to a settings file elsewhere",
         [&](const QString& file) { return QFile::link(outsideFile, file); },
         [&](const QString& file) { return QFileInfo(file).symLinkTarget() == outsideFile; }},
        {"link to nothing",
         [&](const QString& file) { return QFile::link(outside.path() + "/absent", file); },
         [](const QString& file) { return QFileInfo(file).isSymLink(); }},
        {"1 GB sparse file",
         [](const QString& file) {
             // Only the length is set, so the test does not write a gigabyte.
             QFile out(file);
             return out.open(QIODevice::WriteOnly) && out.resize(1024LL * 1024 * 1024);
         },
         [](const QString& file) { return QFileInfo(file).size() == 1024LL * 1024 * 1024; }},
        {"valid but larger than any settings file",
         [&](const QString& file) {
             QFile out(file);
             return out.open(QIODevice::WriteOnly) && out.write(oversized) == oversized.size();
         },
         [&](const QString& file) { return QFileInfo(file).size() == oversized.size(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path("br.com.tavrin.orbel.presentation");
        // The folder is emptied for each case, so that the name is free and an item set aside
        // earlier cannot pass for this one's.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        ASSERT_TRUE(c.make(file));
        // The log is shared by all cases, and the check below expects one line from this case
        // alone.
        m_log->lines.clear();

        auto prefs = open();
        auto suite = prefs->suite("br.com.tavrin.orbel.presentation");
        ASSERT_NE(suite, nullptr);
        EXPECT_TRUE(suite->dictionaryRepresentation().isEmpty());
        EXPECT_EQ(m_log->lines.size(), 1);
        EXPECT_TRUE(c.isTheSame(file + ".corrupt"));

        // Had a link stayed in place, this save would go through it to the file outside.
        suite->set("maxItems", 200);
        // isFile() follows links, so the second condition is what rules out a link to a proper
        // file.
        EXPECT_TRUE(QFileInfo(file).isFile() && !QFileInfo(file).isSymLink());
        EXPECT_EQ(open()->suite("br.com.tavrin.orbel.presentation")->integer("maxItems"), 200);
        QFile unchanged(outsideFile);
        ASSERT_TRUE(unchanged.open(QIODevice::ReadOnly));
        EXPECT_EQ(unchanged.readAll(), outsideContents);
        // A save through the link to nothing would have created this file.
        EXPECT_FALSE(QFileInfo::exists(outside.path() + "/absent"));
    }
}

// A binary property list of the given objects, 4-byte offsets and references; object 0 is the root.
QByteArray binaryPlist(const QList<QByteArray>& objects) {
    // Writes the highest byte first, as the format stores its numbers: 300 in a width of 4 becomes
    // 00 00 01 2C.
    auto bigEndian = [](quint64 value, int width) {
        QByteArray bytes;
        for (int i = width - 1; i >= 0; --i)
            bytes.append(char((value >> (8 * i)) & 0xFF));
        return bytes;
    };
    // These 8 bytes open the file, so object 0 starts at offset 8.
    QByteArray file("bplist00");
    QByteArray table;
    for (const QByteArray& object : objects) {
        // The offset is taken before the object is appended, while the file's size is still where
        // it begins. Objects of 3 and 2 bytes thus get the offsets 8 and 11.
        table += bigEndian(quint64(file.size()), 4);
        file += object;
    }
    const quint64 tableOffset = quint64(file.size());
    file += table;
    // The trailer is the last 32 bytes, where readers look first: 6 zero bytes, the widths of
    // offsets and references, then three 8-byte numbers for the object count, the root's index and
    // the table's position.
    file += QByteArray(6, '\0') + char(4) + char(4);
    file += bigEndian(quint64(objects.size()), 8) + bigEndian(0, 8) + bigEndian(tableOffset, 8);
    return file;
}

QByteArray ref(quint64 index) {
    // Four bytes, highest first, to match the reference width in the trailer. The leading
    // QByteArray matters: without it the plus signs would add the chars as integers.
    return QByteArray(1, char(index >> 24)) + char((index >> 16) & 0xFF) + char((index >> 8) & 0xFF) +
           char(index & 0xFF);
}

// Arrays nested `depth` deep, each holding the next; the innermost is empty.
QByteArray nestedBinary(int depth) {
    QList<QByteArray> objects;
    // Makes depth - 1 arrays of one element (0xA1), and the empty one (0xA0) completes the depth.
    // For 3, object 0 points to 1, 1 points to 2, and 2 is empty.
    for (int i = 0; i + 1 < depth; ++i)
        objects << (QByteArray("\xA1") + ref(quint64(i + 1)));
    objects << QByteArray("\xA0");
    return binaryPlist(objects);
}

// Arrays `depth` deep, each holding the next twice: 2^depth nodes once every reference is copied.
QByteArray doublingBinary(int depth) {
    // The file stays tiny while its meaning explodes: a depth of 40 takes 552 bytes but stands for
    // 2^40 - 1 nodes when every reference is followed.
    QList<QByteArray> objects;
    for (int i = 0; i + 1 < depth; ++i)
        objects << (QByteArray("\xA2") + ref(quint64(i + 1)) + ref(quint64(i + 1)));
    objects << QByteArray("\xA0");
    return binaryPlist(objects);
}

QByteArray nestedXml(int depth) {
    // Every array is closed again, so the list is well formed and its depth alone decides whether
    // it is read.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">" +
           QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth) + "</plist>";
}

// Files that once stopped every start: libplist aborted on a string or key holding U+0000, and a
// deep enough nesting overflowed the stack. Each is now unreadable: set aside, the domain empty.
TEST_F(PropertyListFileTest, HostileFilesAreSetAsideInsteadOfStoppingTheProgram) {
    // In the binary cases 0xD1 is a dictionary of one pair, key reference before value reference;
    // 0x51 and 0x53 are ASCII strings of one and three characters, and 0x62 is two UTF-16 units.
    // Explicit lengths keep the zero bytes in. A literal is split after its marker where the next
    // letter would otherwise be read as another hex digit.
    const struct {
        const char* name;
        QByteArray contents;
    } cases[] = {
        {"binary string holding U+0000", binaryPlist({"\xD1" + ref(1) + ref(2), QByteArray("\x51k"),
                                                      QByteArray("\x53"
                                                                 "a\0b",
                                                                 4)})},
        {"binary key holding U+0000",
         binaryPlist({"\xD1" + ref(1) + ref(2), QByteArray("\x53k\0y", 4), QByteArray("\x51v")})},
        {"UTF-16 string holding U+0000",
         binaryPlist({"\xD1" + ref(1) + ref(2), QByteArray("\x51k"), QByteArray("\x62\0a\0\0", 5)})},
        {"XML character reference to U+0000",
         "<plist><dict><key>k</key><string>a&#0;b</string></dict></plist>"},
        {"XML key with a raw zero byte",
         QByteArray("<plist><dict><key>k\0y</key><true/></dict></plist>", 48)},
        {"XML nested 100,000 deep", nestedXml(100000)},
        {"binary nested 100,000 deep", nestedBinary(100000)},
        {"binary array holding itself", binaryPlist({"\xA1" + ref(0)})},
        {"binary sharing that expands past millions of nodes", doublingBinary(40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path("br.com.tavrin.orbel.ambrix");
        // Clears what the case before left, so that the file checked at the end can only come from
        // this case.
        QFile::remove(file + ".corrupt");
        QDir().mkpath(m_dir.path());
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.contents);
        }
        // The decoder itself must refuse the bytes, by returning nothing. It runs in the test's
        // own process, so an abort or a stack overflow would end the whole run.
        EXPECT_FALSE(PropertyList::decode(c.contents).has_value());
        auto suite = open()->suite("br.com.tavrin.orbel.ambrix");
        ASSERT_NE(suite, nullptr);
        EXPECT_TRUE(suite->dictionaryRepresentation().isEmpty());
        // The file is moved and not copied, so the next start does not meet it again.
        EXPECT_FALSE(QFile::exists(file));
        QFile aside(file + ".corrupt");
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), c.contents);
    }
}

// The limits leave every real file alone: nesting of a few hundred levels and objects shared by
// many references still read.
TEST(PropertyListTest, DeepButReasonableAndSharedObjectsStillRead) {
    // The depth limit lies between these 200 levels and the 100,000 refused above, for both
    // formats.
    EXPECT_TRUE(PropertyList::decode(nestedXml(200)).has_value());
    EXPECT_TRUE(PropertyList::decode(nestedBinary(200)).has_value());
    // One string referenced from every slot of an array, as writers share equal values.
    const auto shared =
        PropertyList::decode(binaryPlist({"\xA4" + ref(1) + ref(1) + ref(1) + ref(1), QByteArray("\x52"
                                                                                                 "ab")}));
    ASSERT_TRUE(shared.has_value());
    // The array holds one string object four times over, and each reference yields a value of its
    // own.
    EXPECT_EQ(shared->toList(), (QVariantList{"ab", "ab", "ab", "ab"}));
    // Strings are read to their stored length, and one holding U+0000 is not written.
    EXPECT_FALSE(PropertyList::encode(QVariantMap{{"k", QString("a") + QChar(0)}}).has_value());
    // Keys follow the same rule as values; a file holding such a key would be refused when read
    // back.
    EXPECT_FALSE(PropertyList::encode(QVariantMap{{QString("k") + QChar(0), 1}}).has_value());
}

// A binary date is a double of seconds; read back it once lost a millisecond at every save.
TEST(PropertyListTest, BinaryDatesKeepTheirMilliseconds) {
    // A double cannot hold .001 or .999 exactly, so those two need rounding on the way back, while
    // .500 is exact.
    for (const int ms : {1, 999, 500}) {
        const QDateTime when = QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7), Qt::UTC).addMSecs(ms);
        // The binary format is named because an XML date keeps whole seconds only and would lose
        // what is tested here.
        const auto bytes = PropertyList::encode(QVariantList{when}, PropertyList::Format::binary);
        ASSERT_TRUE(bytes.has_value());
        const auto read = PropertyList::decode(*bytes);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->toList().value(0).toDateTime(), when) << ms;
    }
}

// Dates before 2001 count negative seconds; the fraction once went the wrong way, so such a date
// moved by up to two seconds at every save.
TEST(PropertyListTest, DatesBefore2001SurviveRepeatedSaves) {
    // The zero point of binary dates, so a negative offset below is a negative number in the file.
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    // For -26217 the stored number is -26.217: the fraction goes further back from -26, not
    // forward to -25.783. The others lie just past a whole second, some thirty years back with a
    // quarter second, and on a whole second.
    for (const qint64 ms : {-26217LL, -1001LL, -86400000LL * 365 * 30 + 250, -60000LL}) {
        SCOPED_TRACE(ms);
        const QDateTime when = reference.addMSecs(ms);
        QVariant value = QVariantList{when};
        // The second pass saves what the first one read, so a shift that builds up from save to
        // save would show.
        for (int save = 0; save < 2; ++save) {
            const auto bytes = PropertyList::encode(value, PropertyList::Format::binary);
            ASSERT_TRUE(bytes.has_value());
            const auto read = PropertyList::decode(*bytes);
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ(read->toList().value(0).toDateTime(), when) << "save " << save;
            value = *read;
        }
    }
}

TEST_F(PropertyListFileTest, DomainNamesThatLeaveTheFolderAreRefused) {
    auto prefs = open();
    // With ".plist" added, this name would lead to a file in the parent folder. A refused name
    // gives a null suite, and no value when a foreign domain is read.
    EXPECT_EQ(prefs->suite("../escape"), nullptr);
    EXPECT_EQ(prefs->suite("a/b"), nullptr);
    EXPECT_FALSE(prefs->readForeignDomain("../../etc/passwd").has_value());
}

TEST_F(PropertyListFileTest, ForeignDomainsAreReadFromBinaryOrXml) {
    // Foreign domains are looked for in this subfolder, apart from the program's own files.
    QDir().mkpath(m_dir.path() + "/foreign");
    const auto binary =
        PropertyList::encode(QVariantMap{{"menuBarIcon", true}}, PropertyList::Format::binary);
    ASSERT_TRUE(binary.has_value());
    EXPECT_TRUE(binary->startsWith("bplist00"));
    QFile file(m_dir.path() + "/foreign/br.com.tavrin.vistrel.plist");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*binary);
    // Closing flushes the bytes, so that the reader below finds the whole file.
    file.close();

    auto prefs = open();
    const auto domain = prefs->readForeignDomain("br.com.tavrin.vistrel");
    ASSERT_TRUE(domain.has_value());
    EXPECT_EQ(domain->value("menuBarIcon"), QVariant(true));
    // A missing domain gives no value, which callers can tell from one that is there but empty.
    EXPECT_FALSE(prefs->readForeignDomain("absent.domain").has_value());
}

// A link standing in place of the settings folder, or of its "foreign" folder, is set aside: no
// file is written or read through it, and it is kept beside with ".corrupt" in its name.
TEST(PropertyListFolderTest, ALinkInPlaceOfTheSettingsFoldersIsSetAsideNotFollowed) {
    QTemporaryDir config;
    QTemporaryDir outside;
    // A path inside the temporary folder, and not that folder itself, because the settings folder
    // must be a link before the preferences first see it.
    const QString folder = config.path() + "/tavrin-orbel";
    ASSERT_TRUE(QFile::link(outside.path(), folder));
    auto log = std::make_shared<sim::SimLog>();
    {
        LinuxPreferences prefs("br.com.tavrin.orbel", folder, log);
        auto suite = prefs.suite("br.com.tavrin.orbel.vistrel");
        ASSERT_NE(suite, nullptr);
        suite->set("format", QString("png"));
    }
    // Hidden and System are included so that a temporary file or a broken link left outside would
    // be noticed too.
    EXPECT_TRUE(
        QDir(outside.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
    // isDir() is also true of a link to a folder, so the second condition is the one that shows a
    // real folder has taken its place.
    EXPECT_TRUE(QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink());
    EXPECT_TRUE(QFile::exists(folder + "/br.com.tavrin.orbel.vistrel.plist"));
    EXPECT_TRUE(QFileInfo(folder + ".corrupt").isSymLink());

    // The foreign folder, and a domain's folder in it, as links to folders holding what would read.
    const auto domain = PropertyList::encode(QVariantMap{{"menuBarIcon", true}});
    ASSERT_TRUE(domain.has_value());
    // The target holds a readable domain under the very name asked for, so getting no value below
    // shows that the link was not followed.
    QFile file(outside.path() + "/br.com.tavrin.vistrel.plist");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*domain);
    file.close();
    ASSERT_TRUE(QFile::link(outside.path(), folder + "/foreign"));
    // A new object, as at a new start, meets the link that now stands at "foreign".
    LinuxPreferences prefs("br.com.tavrin.orbel", folder, log);
    EXPECT_FALSE(prefs.readForeignDomain("br.com.tavrin.vistrel").has_value());
    EXPECT_TRUE(QFileInfo(folder + "/foreign.corrupt").isSymLink());
    // This works only because the link was moved out of the way. It gives the next check a real
    // "foreign" folder, with the link one level further down.
    ASSERT_TRUE(QDir().mkdir(folder + "/foreign"));
    ASSERT_TRUE(QFile::link(outside.path(), folder + "/foreign/vistrel"));
    EXPECT_FALSE(prefs.readForeignFile("vistrel", "br.com.tavrin.vistrel.plist").has_value());
    EXPECT_TRUE(QFileInfo(folder + "/foreign/vistrel.corrupt").isSymLink());
}

TEST(PropertyListTest, NonDictionaryRootsAndGarbageAreNotDomains) {
    // Empty input is no empty domain: it gives no value at all.
    EXPECT_FALSE(PropertyList::decodeDictionary("").has_value());
    EXPECT_FALSE(PropertyList::decodeDictionary("not a plist").has_value());
    const auto array = PropertyList::encode(QVariantList{1, 2});
    ASSERT_TRUE(array.has_value());
    // The array is a valid property list, so decode() takes it; decodeDictionary() refuses it
    // because a domain's values need keys.
    EXPECT_TRUE(PropertyList::decode(*array).has_value());
    EXPECT_FALSE(PropertyList::decodeDictionary(*array).has_value());
    // A point has no property list kind, so encoding fails as a whole instead of leaving the value
    // out.
    EXPECT_FALSE(PropertyList::encode(QVariant(QPointF(1, 1))).has_value());
}

} // namespace
} // namespace orbel::platform
