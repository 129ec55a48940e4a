/*
 * Pins down the colour value itself, with no tool or platform around it: writing it in the five
 * formats, reading it from HEX text, and bringing components into range. Tables of inputs and
 * expected texts are run through the same checks, with a trace that names the failing row. The
 * exact texts matter because they are what lands on the user's clipboard, and the HEX and raw
 * format names are also what the preferences store.
 */
#include "ColorPickerKit/PickedColor.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>

namespace orbel::colorpicker {
namespace {

// One colour with the text expected in the five formats; code is the SwiftUI form.
struct FormatCase {
    PickedColor color;
    const char* hex;
    const char* rgb;
    const char* hsl;
    const char* oklch;
    const char* code;
};

TEST(PickedColorTest, EveryFormatWritesTheKnownColoursAsExpected) {
    // For the first row the largest component is 0.89 and the smallest 0.435. Lightness is their
    // mean, 0.6625, and saturation 0.455 / 0.675, about 0.674. The hue is 60 × (4 − 0.012 /
    // 0.455), about 238.4. Greys have no hue, and it is written as 0.
    const FormatCase cases[] = {
        {{0.435, 0.447, 0.89},
         "#6F72E3",
         "rgb(111, 114, 227)",
         "hsl(238, 67%, 66%)",
         "oklch(60.5% 0.168 279.0)",
         "Color(red: 0.435, green: 0.447, blue: 0.890)"},
        {{1, 0, 0},
         "#FF0000",
         "rgb(255, 0, 0)",
         "hsl(0, 100%, 50%)",
         "oklch(62.8% 0.258 29.2)",
         "Color(red: 1.000, green: 0.000, blue: 0.000)"},
        {{0.5, 0.5, 0.5},
         "#808080",
         "rgb(128, 128, 128)",
         "hsl(0, 0%, 50%)",
         "oklch(59.8% 0.000 0.0)",
         "Color(red: 0.500, green: 0.500, blue: 0.500)"},
        {{1, 1, 1},
         "#FFFFFF",
         "rgb(255, 255, 255)",
         "hsl(0, 0%, 100%)",
         "oklch(100.0% 0.000 0.0)",
         "Color(red: 1.000, green: 1.000, blue: 1.000)"},
        {{0, 0, 0},
         "#000000",
         "rgb(0, 0, 0)",
         "hsl(0, 0%, 0%)",
         "oklch(0.0% 0.000 0.0)",
         "Color(red: 0.000, green: 0.000, blue: 0.000)"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(c.color.formatted(ColorFormat::hex, false), c.hex);
        EXPECT_EQ(c.color.formatted(ColorFormat::rgb, false), c.rgb);
        EXPECT_EQ(c.color.formatted(ColorFormat::hsl, false), c.hsl);
        EXPECT_EQ(c.color.formatted(ColorFormat::oklch, false), c.oklch);
        EXPECT_EQ(c.color.formatted(ColorFormat::swiftUI, false), c.code);
        // Lower case changes the HEX text only.
        EXPECT_EQ(c.color.formatted(ColorFormat::hex, true), QString(c.hex).toLower());
        EXPECT_EQ(c.color.formatted(ColorFormat::rgb, true), c.rgb);
        // The id is the upper-case HEX, whatever case the text is asked for in. The history
        // compares and stores colours by this form.
        EXPECT_EQ(c.color.id(), c.hex);
    }
}

// In the hue case, 60 × (0.2 − 0.2005) / 0.7 is about −0.04. A full turn added gives 359.96, which
// rounds to 360.
TEST(PickedColorTest, HalvesRoundAwayFromZeroAndAHueJustUnderAFullTurnStaysAt360) {
    EXPECT_EQ(PickedColor({0.5, 0.89, 0}).bytes(), (std::array<int, 3>{128, 227, 0}));
    // Red strongest, green a hair below blue: the hue wraps to just under 360 and is not folded to 0.
    EXPECT_EQ(PickedColor({0.9, 0.2, 0.2005}).formatted(ColorFormat::hsl, false), "hsl(360, 78%, 55%)");
    // A tie between red and blue takes the red branch.
    EXPECT_EQ(PickedColor({0.8, 0.2, 0.8}).formatted(ColorFormat::hsl, false), "hsl(300, 60%, 50%)");
}

TEST(PickedColorTest, TheUsersLocaleNeverChangesTheDecimalPoint) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Copied into a string because the text setlocale() returns may be overwritten by the next
    // call, and it is needed again to restore the locale.
    const std::string cLocale = std::setlocale(LC_NUMERIC, nullptr);
    // Brazilian Portuguese writes a decimal comma. Both Qt's default and the C locale are
    // switched, since number formatting may go through either.
    std::setlocale(LC_NUMERIC, "pt_BR.UTF-8");
    const PickedColor color{0.435, 0.447, 0.89};
    EXPECT_EQ(color.formatted(ColorFormat::oklch, false), "oklch(60.5% 0.168 279.0)");
    EXPECT_EQ(color.formatted(ColorFormat::swiftUI, false), "Color(red: 0.435, green: 0.447, blue: 0.890)");
    // Both settings belong to the whole process, so they are put back for the tests that run
    // afterwards. The checks above are EXPECT, which lets a failure still reach these lines.
    std::setlocale(LC_NUMERIC, cLocale.c_str());
    QLocale::setDefault(before);
}

TEST(PickedColorTest, HexTextIsReadOnlyWhenItIsOneSixDigitNumber) {
    const PickedColor expected = *PickedColor::fromHex("#6F72E3");
    EXPECT_EQ(expected.formatted(ColorFormat::hex, false), "#6F72E3");
    // No value in hex means that the text must be refused.
    struct Case {
        const char16_t* text;
        std::optional<const char*> hex;
    };
    // Spaces, tabs and the no-break space are trimmed at the ends, but a line break is not. After
    // one optional # exactly six characters must remain, so "-00001" passes as −1, whose low 24
    // bits are FFFFFF.
    const Case cases[] = {
        {u"#6F72E3", "#6F72E3"},
        {u"6f72e3", "#6F72E3"},
        {u"  #6f72e3  ", "#6F72E3"},
        {u"\t#6F72E3\u00A0", "#6F72E3"},
        {u"#FFFFFF", "#FFFFFF"},
        {u"000000", "#000000"},
        // A sign and five digits is a number too; a negative one is read in two's complement.
        {u"+0000F", "#00000F"},
        {u"-00001", "#FFFFFF"},
        {u"#FFF", std::nullopt},
        {u"##6F72E3", std::nullopt},
        {u"#GG0000", std::nullopt},
        {u"#6F72E3\n", std::nullopt},
        {u"\n#6F72E3", std::nullopt},
        {u"#6F 72E3", std::nullopt},
        {u"0x6F72E", std::nullopt},
        {u"", std::nullopt},
        {u"#", std::nullopt},
        {u"+-0001F", std::nullopt},
        {u"#６F72E3", std::nullopt},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const auto color = PickedColor::fromHex(text);
        // Stopping on a mismatch guarantees that the expected text exists whenever a colour was
        // read, so *c.hex below is never taken from an empty optional.
        ASSERT_EQ(color.has_value(), c.hex.has_value());
        if (color) {
            EXPECT_EQ(color->id(), *c.hex);
        }
    }
    EXPECT_EQ(PickedColor::fromHex(" 6f72e3 "), expected);
}

TEST(PickedColorTest, ComponentsOutsideTheRangeAreBroughtToItsEnds) {
    // 1.4 becomes 1 and −0.2 becomes 0, while a component already in range passes unchanged.
    EXPECT_EQ(PickedColor::clamped(1.4, -0.2, 0.5), (PickedColor{1, 0, 0.5}));
    EXPECT_EQ(PickedColor::fromPixel(qRgb(111, 114, 227)).formatted(ColorFormat::hex, false), "#6F72E3");
}

TEST(PickedColorTest, FormatsKeepTheirStoredNamesAndTitles) {
    QStringList raws, titles;
    for (const ColorFormat format : allCases<ColorFormat>()) {
        raws << rawValue(format);
        titles << title(format);
        // Raw names must lead back to the same format, because a saved setting is read that way.
        // Renaming one would turn a user's stored choice into the default.
        EXPECT_EQ(enumFromRaw<ColorFormat>(rawValue(format)), format);
    }
    EXPECT_EQ(raws, QStringList({"hex", "rgb", "hsl", "oklch", "swiftUI"}));
    EXPECT_EQ(titles, QStringList({"HEX", "RGB", "HSL", "OKLCH", "SwiftUI"}));
    // The title is not accepted as a raw name; the match is by exact case.
    EXPECT_FALSE(enumFromRaw<ColorFormat>("HEX").has_value());
}

} // namespace
} // namespace orbel::colorpicker
