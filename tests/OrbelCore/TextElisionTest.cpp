/*
 * Checks how text is cut to fit, first in middleElidedLines with a made-up measure, then in
 * KitLabel with real fonts. Under the made-up measure the expected strings are exact. Real glyph
 * widths depend on the font, so the label tests check properties instead: lines within the width,
 * start and end kept, and no more than platform::kShownTextLimit code units laid out. The last
 * test repeats every mixture of mode, font size and width to see that labels don't get each
 * other's lines.
 */
#include "OrbelCore/TextElision.h"
#include "OrbelCore/KitLabel.h"
#include "Platform/TextBounds.h"
#include "tests/support/SimTest.h"

#include <functional>
#include <map>
#include <string>

#include <QFontMetricsF>

namespace orbel {
namespace {

// One unit per UTF-16 code unit, the ellipsis included, so the cuts can be read off the table.
qreal unitsPerCharacter(const QString& text) {
    return qreal(text.size());
}

TEST(TextElisionTest, FillsTheLinesThenCutsTheRestInTheMiddle) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two code units
    struct Case {
        const char* name;
        QString text;
        int lines;
        qreal width;
        QStringList expected;
    };
    // Ten letters in two lines of 4: the first takes abcd, the six left don't fit, so the last
    // line spends one unit on the ellipsis and three on letters, two from the start and one from
    // the end: ef…j. With width 5 the four letters split evenly: ab…ij. In the last row the first
    // line stops at ab, since a third unit would be half the emoji; the next line can't start with
    // half of it either, so both free units go to the end: …cd.
    const Case cases[] = {
        {"short", "abc", 2, 10, {"abc"}},
        {"empty", "", 2, 10, {""}},
        {"exactly two lines", "abcdefgh", 2, 4, {"abcd", "efgh"}},
        {"longer: start and end kept", "abcdefghij", 2, 4, {"abcd", "ef…j"}},
        {"one line", "abcdefghij", 1, 5, {"ab…ij"}},
        {"three lines", "abcdefghijklmnop", 3, 5, {"abcde", "fghij", "kl…op"}},
        {"nothing fits: each line still takes something", "abc", 2, 0, {"a", "…"}},
        {"a pair of code units is never split", "ab" + emoji + "cd", 2, 3, {"ab", "…cd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(middleElidedLines(c.text, c.lines, c.width, unitsPerCharacter), c.expected);
    }
}

class KitLabelMiddleCutTest : public test::SimTest {};

TEST_F(KitLabelMiddleCutTest, ALongAddressKeepsItsStartAndEndWithinTheWidth) {
    // The address has 345 characters and no spaces, so it can't rely on word breaks to fit two
    // lines of 200.
    const QString address = "https://www.example.com/" + QString(300, 'x') + "/fim-do-endereco.html";
    const QFont font = theme::systemFont(11.5);
    KitLabel label(address, font, KitLabel::Style::secondary);
    label.setMiddleCut(2);
    const QStringList lines = label.lines(200);
    ASSERT_EQ(lines.size(), 2);
    const QFontMetricsF metrics(font);
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), 200);
    EXPECT_TRUE(lines[0].startsWith("https://www.example.com/"));
    EXPECT_TRUE(lines[1].contains("…"));
    EXPECT_TRUE(lines[1].endsWith("endereco.html"));
    EXPECT_EQ(label.heightForWidth(200), label.heightForWidth(1000)) << "two lines whatever the width";
}

// Ten megabytes of stored text once hung the main thread in the label's layout for good: whatever
// the label is given, it lays out and draws a bounded part of it, in every line mode.
TEST_F(KitLabelMiddleCutTest, AHugeTextLaysOutOnlyABoundedPart) {
    // The words at both ends are markers: they show which parts of the text survive the bounding.
    const QString huge = "início " + QString(10 * 1024 * 1024, u'x') + " fim";
    struct Case {
        const char* name;
        std::function<void(KitLabel&)> mode;
    };
    const Case cases[] = {
        {"one line", [](KitLabel&) {}},
        {"wrapping", [](KitLabel& label) { label.setWraps(true); }},
        {"three lines", [](KitLabel& label) { label.setLineLimit(3, false); }},
        {"middle cut", [](KitLabel& label) { label.setMiddleCut(2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KitLabel label(huge, theme::systemFont(12), KitLabel::Style::primary);
        c.mode(label);
        EXPECT_EQ(label.text().size(), huge.size()) << "the text itself is kept";
        EXPECT_LE(label.laidOutText().size(), platform::kShownTextLimit);
        EXPECT_LE(label.accessibleName().size(), platform::kShownTextLimit);
        EXPECT_TRUE(label.laidOutText().startsWith("início "));
        // The lengths are added up over the lines, since many short lines could together exceed
        // the limit.
        qsizetype drawn = 0;
        for (const QString& line : label.lines(300))
            drawn += line.size();
        EXPECT_LE(drawn, platform::kShownTextLimit);
        EXPECT_LE(label.sizeHint().width(), 1000 * platform::kShownTextLimit);
        // The label takes the height it asks for, then grab() paints it into a pixmap, so drawing
        // is exercised as well as layout.
        label.resize(300, label.heightForWidth(300));
        EXPECT_FALSE(label.grab().isNull());
    }
    // In this mode the bounded part has to include the tail of the text: keeping just the first
    // characters would lose the end that a middle cut is there to show.
    KitLabel address(huge, theme::systemFont(12), KitLabel::Style::primary);
    address.setMiddleCut(2);
    EXPECT_TRUE(address.lines(300).last().endsWith(" fim")) << "a cut address keeps its end";
    // Set later, through setText, the same holds.
    KitLabel later("curto", theme::systemFont(12), KitLabel::Style::primary);
    later.setText(huge);
    EXPECT_LE(later.laidOutText().size(), platform::kShownTextLimit);
}

// Labels share the lines worked out for a text: a label of the same text in another line mode,
// font or width still gets lines of its own, each within its width in its own font, also when
// another label worked them out first.
TEST_F(KitLabelMiddleCutTest, LabelsOfOneTextKeepTheLinesOfTheirOwnModeFontAndWidth) {
    QString text = "https://www.example.com/";
    for (int word = 0; word < 40; ++word)
        text += QString("palavra%1 ").arg(word);
    text += "fim-do-endereco.html";
    struct Mode {
        const char* name;
        std::function<void(KitLabel&)> set;
        int maxLines; // 0: as many as the text needs
    };
    const Mode modes[] = {
        {"one line", [](KitLabel&) {}, 1},
        {"wrapping", [](KitLabel& label) { label.setWraps(true); }, 0},
        {"three lines", [](KitLabel& label) { label.setLineLimit(3, false); }, 3},
        {"middle cut", [](KitLabel& label) { label.setMiddleCut(2); }, 2},
    };
    std::map<std::string, QStringList> first;
    // The second round asks for each of the 16 mixtures again, after all the others have been
    // worked out. Lines stored under too coarse a key would then come back for the wrong label and
    // differ from the first round.
    for (int round = 0; round < 2; ++round) {
        for (const Mode& mode : modes) {
            for (const qreal points : {11.0, 16.0}) {
                for (const int width : {160, 320}) {
                    const std::string name = std::string(mode.name) + " " + std::to_string(int(points)) +
                                             " pt " + std::to_string(width);
                    SCOPED_TRACE(name + (round == 0 ? "" : " (again)"));
                    const QFont font = theme::systemFont(points);
                    KitLabel label(text, font, KitLabel::Style::primary);
                    mode.set(label);
                    const QStringList lines = label.lines(width);
                    const QFontMetricsF metrics(font);
                    for (const QString& line : lines)
                        EXPECT_LE(metrics.horizontalAdvance(line), width + 0.5) << line.toStdString();
                    if (mode.maxLines > 0) {
                        EXPECT_LE(lines.size(), mode.maxLines);
                    } else {
                        // Spaces are left out of the comparison because a line break may swallow
                        // one. remove() changes the string it is called on, so it works on a copy
                        // and `text` stays whole for the next label.
                        EXPECT_EQ(lines.join(QString()).remove(' '), QString(text).remove(' '))
                            << "wrapped whole";
                    }
                    if (mode.maxLines != 1) {
                        EXPECT_GT(lines.size(), 1);
                    }
                    if (round == 0) {
                        first[name] = lines;
                    } else {
                        EXPECT_EQ(lines, first[name]);
                    }
                }
            }
        }
    }
    // These three pairs differ in font size alone, width alone and mode alone. The keys must be
    // spelled as `name` builds them: operator[] on an unknown key gives an empty list, which would
    // differ from real lines and prove nothing.
    EXPECT_NE(first["wrapping 11 pt 160"], first["wrapping 16 pt 160"]);
    EXPECT_NE(first["wrapping 11 pt 160"], first["wrapping 11 pt 320"]);
    EXPECT_NE(first["three lines 11 pt 160"], first["middle cut 11 pt 160"]);
}

} // namespace
} // namespace orbel
