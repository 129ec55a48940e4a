#include "Platform/Linux/LinuxPreferences.h"
#include "Platform/PropertyList.h"
#include "Platform/Sim/SimLog.h"

#include <QDir>
#include <QFile>
#include <QPointF>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace orbel::platform {
namespace {

using linuxbackend::LinuxPreferences;

class PropertyListFileTest : public ::testing::Test {
protected:
    std::unique_ptr<LinuxPreferences> open() {
        return std::make_unique<LinuxPreferences>("br.com.tavrin.orbel", m_dir.path(), m_log);
    }
    QString path(const QString& domain) const { return m_dir.path() + "/" + domain + ".plist"; }

    QTemporaryDir m_dir;
    std::shared_ptr<sim::SimLog> m_log = std::make_shared<sim::SimLog>();
};

TEST_F(PropertyListFileTest, EveryValueKindSurvivesARestart) {
    // XML property lists keep dates to the second.
    const QDateTime when(QDate(2024, 2, 29), QTime(13, 45, 7), Qt::UTC);
    const QVariantMap nested{{"inner", QVariantList{QVariant(false), QVariant(1.25)}}};
    {
        auto prefs = open();
        auto suite = prefs->suite("br.com.tavrin.orbel.vistrel");
        ASSERT_NE(suite, nullptr);
        suite->set("bool", true);
        suite->set("int", 42);
        suite->set("negative", -17);
        suite->set("big", Q_INT64_C(9007199254740993));
        suite->set("real", 0.1);
        suite->set("string", QString("Capturas — ação"));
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
    EXPECT_TRUE(m_log->lines.isEmpty());
}

TEST_F(PropertyListFileTest, TheFileIsAnXmlPropertyListWithTheDateInUtc) {
    auto prefs = open();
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
        QFile file(path("br.com.tavrin.orbel.ambrix"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<plist><dict><key>broken");
    }
    auto prefs = open();
    auto suite = prefs->suite("br.com.tavrin.orbel.ambrix");
    ASSERT_NE(suite, nullptr);
    EXPECT_TRUE(suite->dictionaryRepresentation().isEmpty());
    EXPECT_EQ(m_log->lines.size(), 1);

    QFile aside(path("br.com.tavrin.orbel.ambrix") + ".corrupt");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("<plist><dict><key>broken"));

    suite->set("maxItems", 200);
    auto reopened = open()->suite("br.com.tavrin.orbel.ambrix");
    EXPECT_EQ(reopened->integer("maxItems"), 200);
}

TEST_F(PropertyListFileTest, DomainNamesThatLeaveTheFolderAreRefused) {
    auto prefs = open();
    EXPECT_EQ(prefs->suite("../escape"), nullptr);
    EXPECT_EQ(prefs->suite("a/b"), nullptr);
    EXPECT_FALSE(prefs->readForeignDomain("../../etc/passwd").has_value());
}

TEST_F(PropertyListFileTest, ForeignDomainsAreReadFromBinaryOrXml) {
    QDir().mkpath(m_dir.path() + "/foreign");
    const auto binary =
        PropertyList::encode(QVariantMap{{"menuBarIcon", true}}, PropertyList::Format::binary);
    ASSERT_TRUE(binary.has_value());
    EXPECT_TRUE(binary->startsWith("bplist00"));
    QFile file(m_dir.path() + "/foreign/br.com.tavrin.vistrel.plist");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*binary);
    file.close();

    auto prefs = open();
    const auto domain = prefs->readForeignDomain("br.com.tavrin.vistrel");
    ASSERT_TRUE(domain.has_value());
    EXPECT_EQ(domain->value("menuBarIcon"), QVariant(true));
    EXPECT_FALSE(prefs->readForeignDomain("absent.domain").has_value());
}

TEST(PropertyListTest, NonDictionaryRootsAndGarbageAreNotDomains) {
    EXPECT_FALSE(PropertyList::decodeDictionary("").has_value());
    EXPECT_FALSE(PropertyList::decodeDictionary("not a plist").has_value());
    const auto array = PropertyList::encode(QVariantList{1, 2});
    ASSERT_TRUE(array.has_value());
    EXPECT_TRUE(PropertyList::decode(*array).has_value());
    EXPECT_FALSE(PropertyList::decodeDictionary(*array).has_value());
    EXPECT_FALSE(PropertyList::encode(QVariant(QPointF(1, 1))).has_value());
}

} // namespace
} // namespace orbel::platform
