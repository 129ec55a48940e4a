/*
 * Builds gettext catalogues in memory and checks which translations MessageCatalog still finds
 * when the byte order changes, the data is cut short or the header lies about the count. The
 * entries in kRoles pass through catalogue(), which lays out the bytes, and then through
 * fromData(). The last test reads an installed catalogue instead, and is skipped where there is
 * none.
 */
#include "Platform/Linux/MessageCatalog.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace orbel::platform::linuxbackend {
namespace {

// A catalogue as msgfmt writes one: header, the two tables of lengths and offsets, the strings.
QByteArray catalogue(const std::vector<std::pair<QByteArray, QByteArray>>& entries, bool bigEndian = false) {
    QByteArray out;
    const auto word = [&](quint32 value) {
        char bytes[4];
        if (bigEndian)
            qToBigEndian(value, bytes);
        else
            qToLittleEndian(value, bytes);
        out.append(bytes, 4);
    };
    // The header is five words, so the first table starts at byte 20. A table takes 8 bytes an
    // entry: with the six of kRoles the second starts at 68 and the strings at 116.
    const auto count = quint32(entries.size());
    const quint32 originals = 20;
    const quint32 translations = originals + 8 * count;
    quint32 strings = translations + 8 * count;
    word(0x950412de);
    word(0);
    word(count);
    word(originals);
    word(translations);
    // Kept apart while the tables are written; its size so far is the offset of the next string
    // within the strings.
    QByteArray texts;
    // All originals come before all translations, so data cut late still holds every original.
    for (const bool translated : {false, true}) {
        for (const auto& entry : entries) {
            const QByteArray& text = translated ? entry.second : entry.first;
            // The length leaves out the closing zero, but counts a zero inside a plural.
            word(quint32(text.size()));
            word(strings + quint32(texts.size()));
            texts += text + '\0';
        }
    }
    return out + texts;
}

// The empty original carries the header. Explicit lengths keep the zero between singular and
// plural, and "\x04" parts a context from its text.
const std::vector<std::pair<QByteArray, QByteArray>> kRoles = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"push button", "botão de apertar"},
    {"text", "texto"},
    {QByteArray("file\0files", 10), QByteArray("arquivo\0arquivos", 16)},
    {"menu\x04open", "abrir"},
    {"untranslated", ""},
};

TEST(MessageCatalogTest, ReadsTheTranslationsOfEitherByteOrderAndNothingFromDamagedData) {
    const QByteArray good = catalogue(kRoles);
    const struct {
        const char* name;
        QByteArray data;
        QString pushButton;
        QString file;
    } cases[] = {
        {"little-endian", good, "botão de apertar", "arquivo"},
        {"big-endian", catalogue(kRoles, true), "botão de apertar", "arquivo"},
        // The header, both tables and the first strings are kept, the rest lost.
        {"cut after the first translations", good.left(good.indexOf("texto")), "botão de apertar", ""},
        {"cut inside the tables", good.left(60), "", ""},
        {"no catalogue", QByteArray("Content-Type: text/plain\n"), "", ""},
        {"empty", QByteArray(), "", ""},
    };
    for (const auto& c : cases) {
        const MessageCatalog catalog = MessageCatalog::fromData(c.data);
        // A null QString equals an empty one, so these comparisons accept either for a text that
        // is not found.
        EXPECT_EQ(catalog.translate("push button"), c.pushButton) << c.name;
        EXPECT_EQ(catalog.translate("file"), c.file) << c.name << ": a plural gives its singular";
        EXPECT_EQ(catalog.translate("open"), QString()) << c.name << ": a text with a context is another's";
        EXPECT_EQ(catalog.translate(""), QString()) << c.name << ": the header is no translation";
        EXPECT_EQ(catalog.translate("untranslated"), QString()) << c.name;
    }
}

TEST(MessageCatalogTest, AHeaderPromisingMoreEntriesThanTheDataHoldsReadsWhatIsThere) {
    QByteArray data = catalogue(kRoles);
    // Byte 8 is the third word, the count.
    qToLittleEndian(quint32(0xffffffff), data.data() + 8);
    // Each entry needs at least 8 bytes of table, which bounds how many the data can really hold.
    EXPECT_LE(MessageCatalog::fromData(data).size(), data.size() / 8);
}

TEST(MessageCatalogTest, TheAccessibilityLibraryNamesItsRolesInPortuguese) {
    const QString path = QStringLiteral("/usr/share/locale/pt_BR/LC_MESSAGES/at-spi2-core.mo");
    if (!QFile::exists(path))
        GTEST_SKIP() << "needs at-spi2-common's Brazilian Portuguese catalogue";
    const MessageCatalog catalog = MessageCatalog::fromFile(path);
    for (const char* role : {"push button", "text", "menu item", "check box"}) {
        const QString name = catalog.translate(role);
        EXPECT_FALSE(name.isEmpty()) << role;
        // A name equal to the role would mean that the text came back untranslated.
        EXPECT_NE(name, QString::fromLatin1(role));
    }
}

} // namespace
} // namespace orbel::platform::linuxbackend
