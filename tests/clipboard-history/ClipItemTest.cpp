/*
 * Checks the parts of a clipboard entry that are computed from its fields: the menu title, the
 * search match, equality and the file URLs. Small builders make an entry of one kind with only the
 * fields that kind needs, each optional so that a missing value can be tested apart from an empty
 * one. The title and search tests run tables of such entries through one loop, where the row's
 * name is printed with a failure and the remaining rows still run.
 */
#include "clipboard-history/ClipItem.h"

#include <gtest/gtest.h>

namespace orbel::ambrix {
namespace {

ClipItem textItem(std::optional<QString> text) {
    ClipItem item;
    item.kind = ClipKind::text;
    item.text = std::move(text);
    return item;
}

// No list and an empty list are different inputs, and both must lead to the plain title without an
// index into the list.
ClipItem fileItem(std::optional<QStringList> paths) {
    ClipItem item;
    item.kind = ClipKind::file;
    item.filePaths = std::move(paths);
    return item;
}

ClipItem imageItem(std::optional<qint64> width, std::optional<qint64> height) {
    ClipItem item;
    item.kind = ClipKind::image;
    item.imageWidth = width;
    item.imageHeight = height;
    return item;
}

struct TitleCase {
    const char* name;
    ClipItem item;
    QString title;
};

// For files the title is the last path component of the first one plus the number of the others:
// /p/x, /p/y and /p/z give "x + 2". An image needs both sides before a size is shown. Text gives
// its first line that is not blank, trimmed, with a tab widened to four spaces; beyond 48
// characters it is cut to 48 and the ellipsis comes on top, making 49.
TEST(ClipItemTitle, FollowsTheRulesOfEachKind) {
    const QString ellipsis = QString(QChar(0x2026));
    const QString emoji = QString::fromUtf8("👍🏽"); // two code points, one character
    // In UTF-16 this is four QChars, so 48 repetitions have a size() of 192. A limit counted in
    // QChars would cut after 12 of them.
    const TitleCase cases[] = {
        {"file without paths", fileItem(std::nullopt), "Arquivo"},
        {"empty file list", fileItem(QStringList{}), "Arquivo"},
        {"one file", fileItem(QStringList{"/a/b/c.pdf"}), "c.pdf"},
        {"three files", fileItem(QStringList{"/p/x", "/p/y", "/p/z"}), "x + 2"},
        {"image without size", imageItem(std::nullopt, std::nullopt), "Imagem"},
        {"image with one side", imageItem(1920, std::nullopt), "Imagem"},
        {"image of one pixel", imageItem(1, 1), "Imagem 1 × 1"},
        {"image of full HD", imageItem(1920, 1080), "Imagem 1920 × 1080"},
        {"absent text", textItem(std::nullopt), ""},
        {"only line breaks", textItem("\n\n \n"), ""},
        {"first line after blank lines, tab widened", textItem("\n\n\n  hello\tworld  "), "hello    world"},
        {"blank line with spaces is skipped", textItem("   \n\t\nsecond\nthird"), "second"},
        {"carriage returns split lines", textItem("\r\n  one\r\ntwo"), "one"},
        {"48 characters stay whole", textItem(QString(48, 'a')), QString(48, 'a')},
        {"49 characters are cut", textItem(QString(49, 'a')), QString(48, 'a') + ellipsis},
        {"characters are graphemes", textItem(emoji.repeated(48)), emoji.repeated(48)},
        {"cut keeps whole graphemes", textItem(emoji.repeated(49)), emoji.repeated(48) + ellipsis},
    };
    for (const TitleCase& c : cases)
        EXPECT_EQ(c.item.menuTitle(), c.title) << c.name;
}

// The kind is changed after building, so these entries differ from plain text in nothing else;
// surrounding spaces and the line break are trimmed for links too.
TEST(ClipItemTitle, LinksAndColoursAreTitledByTheirText) {
    ClipItem link = textItem("  https://example.com/a\n");
    link.kind = ClipKind::link;
    ClipItem color = textItem("#AABBCC");
    color.kind = ClipKind::color;
    EXPECT_EQ(link.menuTitle(), "https://example.com/a");
    EXPECT_EQ(color.menuTitle(), "#AABBCC");
}

struct MatchCase {
    const char* name;
    ClipItem item;
    QString query;
    bool matches;
};

// A match is a case-insensitive substring. An image without any text is found through the words
// for its kind, so "images" fails because neither word contains it, and the same words must not
// make a text entry match.
TEST(ClipItemMatches, SearchesTextPathsSourceAndImageWords) {
    // The text does not contain "term", so the row using this entry can match only through the
    // name of the source application.
    ClipItem fromApp = textItem("nothing here");
    fromApp.sourceAppName = "Terminal";
    const MatchCase cases[] = {
        {"text, any case", textItem("Report.PNG attached"), "png", true},
        {"text without the query", textItem("hello"), "world", false},
        {"file path", fileItem(QStringList{"/home/ana/shot.png"}), "png", true},
        {"file folder in the path", fileItem(QStringList{"/home/ana/shot.png"}), "ANA", true},
        {"file without match", fileItem(QStringList{"/home/ana/shot.png"}), "jpg", false},
        {"source application", fromApp, "term", true},
        {"image by Portuguese word", imageItem(std::nullopt, std::nullopt), "ima", true},
        {"image upper case", imageItem(std::nullopt, std::nullopt), "IMAGEM", true},
        {"image by English word", imageItem(std::nullopt, std::nullopt), "age", true},
        {"image, longer than both words", imageItem(std::nullopt, std::nullopt), "images", false},
        {"image words do not find text", textItem("plain"), "ima", false},
        {"absent text", textItem(std::nullopt), "a", false},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(c.item.matches(c.query), c.matches) << c.name;
}

TEST(ClipItemEquality, EveryFieldCounts) {
    ClipItem a = textItem("x");
    a.id = QUuid::createUuid();
    // The copy keeps the id, so the two compare equal first and then differ by byteSize alone; an
    // equality that looked only at the id would fail.
    ClipItem b = a;
    EXPECT_EQ(a, b);
    b.byteSize = 1;
    EXPECT_NE(a, b);
}

// The space in the first path checks that it is treated as a local path and not parsed as URL
// text. Absent paths give an empty list.
TEST(ClipItemFiles, PathsBecomeFileUrlsInOrder) {
    EXPECT_EQ(fileItem(QStringList{"/a b/c", "/d"}).fileURLs(),
              (QList<QUrl>{QUrl::fromLocalFile("/a b/c"), QUrl::fromLocalFile("/d")}));
    EXPECT_TRUE(fileItem(std::nullopt).fileURLs().isEmpty());
}

} // namespace
} // namespace orbel::ambrix
